// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform interface of the program: it creates the graphics server with its window, the
// input devices and its own message receiver, keeps the frame timer, and at its end shows a
// pending fatal message or opens a pending web address once the display has been given back.
#include "interface/tb_interface.h"
#include "platform/tb_platform_options.h"

#include <cstdint>
#include <functional>
#include <memory>

class tb_server_gfx_ddraw;
class tb_server_av_video_qt;
class tb_server_av_video_dshow;
class tb_device_keyboard_windows;
class tb_device_mouse_windows;
class tb_device_pad_windows;
class tb_device_touch_windows;
class tb_interface_windows_message_register;

class tb_interface_windows : public tb_interface {
public:
    // The options must outlive the interface.
    explicit tb_interface_windows(const interface_settings& settings,
                                  const tb_platform_options& options = tb_default_platform_options);
    ~tb_interface_windows() override;

    tb_server_gfx* gfx() override;
    tb_sfx_server* sfx() override;
    tb_device_keyboard* keyboard() override;
    tb_device_mouse* mouse() override;
    tb_device_pad* pad() override;
    void set_paused(bool paused) override;
    bool is_ok() override { return ok_; }
    std::unique_ptr<tb_avclip_video> create_movie(tb_file* file) override;
    void sleep(uint32_t milliseconds) override;
    float frame_time() override;
    void update() override;
    bool wait_events() override;

    tb_server_gfx_ddraw* ddraw() const { return gfx_.get(); }
    tb_server_av_video_qt* quicktime() const { return quicktime_.get(); }
    tb_server_av_video_dshow* directshow() const { return directshow_.get(); }

private:
    void open_exit_address();

    bool ok_ = false;
    std::unique_ptr<tb_server_gfx_ddraw> gfx_;
    // The sound server on the sound device, or the null server when that failed.
    std::unique_ptr<tb_sfx_server> sound_;
    // The video servers the settings ask for.
    std::unique_ptr<tb_server_av_video_qt> quicktime_;
    std::unique_ptr<tb_server_av_video_dshow> directshow_;
    std::unique_ptr<tb_interface_windows_message_register> receiver_;
    std::unique_ptr<tb_device_keyboard_windows> keyboard_;
    std::unique_ptr<tb_device_mouse_windows> mouse_;
    std::unique_ptr<tb_device_pad_windows> pad_;
    std::unique_ptr<tb_device_touch_windows> touch_;
    bool high_resolution_ = false;
    uint64_t last_counter_ = 0;
    uint32_t last_milliseconds_ = 0;
};

// The interface for the engine's display-mode attempts.
std::unique_ptr<tb_interface> create_platform_interface(const interface_settings& settings);

// Makes the interfaces with the given options, which must outlive the factory and what it makes.
using tb_interface_factory = std::function<std::unique_ptr<tb_interface>(const interface_settings&)>;
tb_interface_factory platform_interface_factory(const tb_platform_options& options);
