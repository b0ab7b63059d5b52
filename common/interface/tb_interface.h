// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolbox's single door to the platform: file sources and registry, the input queue, the
// graphics, sound and video servers, a frame timer and sleep, and the two actions at the end of
// a run (a fatal-error message box, or opening a web address).
#include "files/tb_fileloader_mem.h"
#include "files/tb_filesystem.h"
#include "input/tb_input_server.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tb_server_gfx;
class tb_sfx_server;
class tb_device_keyboard;
class tb_device_mouse;
class tb_device_pad;
class tb_avclip_video;

// The record the interface is created with; the engine fills it for each display mode it tries.
struct interface_settings {
    int32_t width = 640;
    int32_t height = 480;
    int32_t bits_per_pixel = 16;
    bool fullscreen = true;
    bool back_buffer = true;
    bool use_quicktime = false;
    bool use_directshow = true;
    std::string title;
};

class tb_interface {
public:
    tb_interface();
    tb_interface(const tb_interface&) = delete;
    tb_interface& operator=(const tb_interface&) = delete;
    // Unregisters and deletes every source, in the order they were added.
    virtual ~tb_interface();

    virtual tb_server_gfx* gfx() = 0;
    virtual tb_sfx_server* sfx() = 0;
    virtual tb_device_keyboard* keyboard() = 0;
    virtual tb_device_mouse* mouse() = 0;
    // The game pads, where the platform has them.
    virtual tb_device_pad* pad() { return nullptr; }
    virtual void set_paused(bool paused) = 0;
    virtual bool is_ok() = 0;
    // None when the file is missing or no video server plays its kind.
    virtual std::unique_ptr<tb_avclip_video> create_movie(tb_file* file) = 0;
    virtual void sleep(uint32_t milliseconds) = 0;
    // Seconds since the previous call, never more than 0.2; the first call gives 0.
    virtual float frame_time() = 0;
    virtual void update() = 0;
    // Sleeps until the window has an event (input, an expose, a resize, a focus change, a pad),
    // unless one came since the last call. True if it slept. Without a window to wait on it
    // returns false at once, and the frame loop runs every frame.
    virtual bool wait_events() { return false; }

    void add_path_loader(const std::string& directory);
    void add_pack_loader(const std::string& base);
    // Follows the graphics server's focus state, pausing or resuming when it changes.
    bool check_inactive();
    // Pumps the window messages; false once the program must stop.
    bool running();
    // With a message: keep it as the fatal message (the first one wins) and request the end.
    void quit(const char* message);
    // Without one: clear the fatal message and the quit request.
    void quit() { quit(nullptr); }

    tb_filesystem& filesystem() { return filesystem_; }
    tb_input_server& input() { return input_; }
    tb_fileloader_mem& memory_source() { return *memory_source_; }
    const char* fatal_message() const { return fatal_message_; }
    bool quit_requested() const { return quit_requested_; }
    // A web address to open when the interface is destroyed; empty means none.
    std::string exit_address;

protected:
    bool inactive_ = false;

private:
    void add_source(std::unique_ptr<tb_fileloader> loader);

    tb_filesystem filesystem_;
    tb_input_server input_;
    bool quit_requested_ = false;
    const char* fatal_message_ = nullptr;
    std::vector<std::unique_ptr<tb_fileloader>> sources_;
    tb_fileloader_mem* memory_source_ = nullptr;
};
