// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted platform interface for engine and node tests: a graphics server that records what
// is drawn and presented, a frame timer that returns set values, and a hook run on every pump.
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx.h"
#include "input/tb_device.h"
#include "interface/tb_interface.h"
#include "sound/tb_sfx_server.h"
#include "video/tb_server_av_video.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class fake_gfx : public tb_server_gfx {
public:
    fake_gfx(int width, int height) : tb_server_gfx(width, height) {}

    bool is_valid() override { return true; }
    void pump_messages() override {}
    bool is_running() override { return window_running; }
    bool is_inactive() override { return window_inactive; }
    void present() override { ++presents; }
    uint32_t wait_idle() override { return 0; }
    void clear(uint32_t colour) override { clears.push_back(colour); }
    void fill_rect(const tb_rect& rect, uint32_t colour) override { fills.push_back({rect, colour}); }
    std::unique_ptr<tb_gfx_texture> create_texture(tb_file* file) override;
    bool hides_cursor() override { return true; }
    void set_double_buffer(bool) override {}

    struct blit_record {
        std::string file;
        int32_t x, y;
        tb_rect source;
    };
    std::vector<blit_record> blits;
    std::vector<uint32_t> clears;
    struct fill_record {
        tb_rect rect;
        uint32_t colour;
    };
    std::vector<fill_record> fills;
    int presents = 0;
    bool window_running = true;
    bool window_inactive = false;
};

// Draws nothing, records each blit with the file it came from; prepares when its file reads.
class fake_texture : public tb_gfx_texture {
public:
    fake_texture(fake_gfx* server, tb_file* file) : tb_gfx_texture(server, file), gfx_(server) {}
    bool prepare() override;
    bool is_prepared() override { return prepared_; }
    void draw_fullscreen() override {}
    uint32_t blit_rect(int32_t x, int32_t y, const tb_rect& source, bool keyed) override;
    uint32_t blit(int32_t x, int32_t y, bool keyed) override;
    uint32_t draw_section(float, float, float, float, float, float, bool) override { return 0; }
    uint32_t draw(float x, float y, bool keyed) override;

private:
    fake_gfx* gfx_;
    bool prepared_ = false;
};

// A sound clip that keeps a play position in seconds and a journal of what it was asked to do.
class fake_sfx_clip : public tb_avclip_sfx {
public:
    fake_sfx_clip(tb_server_av& server, std::vector<std::string>& journal, std::string name)
        : tb_avclip_sfx(server), journal_(journal), name_(std::move(name))
    {
    }
    bool play(float start) override;
    void stop() override;
    void set_loop(bool on) override { loop = on; }
    bool is_playing() override { return playing; }
    bool load() override { return true; }
    void unload() override {}
    bool is_loaded() override { return true; }
    std::unique_ptr<tb_avclip_sfx> clone() override;

    bool playing = false;
    bool loop = false;
    float position = 0;

private:
    std::vector<std::string>& journal_;
    std::string name_;
    int clones_ = 0;
};

class fake_sfx_server : public tb_sfx_server {
public:
    bool is_valid() override { return true; }
    std::unique_ptr<tb_avclip_sfx> create_clip(tb_file* file) override;
    std::unique_ptr<tb_movie_sound_output> create_movie_sound() override;

    std::vector<std::string> journal;
};

// A mouse that answers a position query with a pointer move to where a test put the pointer.
class fake_mouse : public tb_device_mouse {
public:
    explicit fake_mouse(tb_input_server& input) : input_(input) {}
    void query_position() override;

    bool placed = false; // no answer until a test puts the pointer somewhere
    int32_t x = 0;
    int32_t y = 0;
    int queries = 0;

private:
    tb_input_server& input_;
};

class fake_interface : public tb_interface {
public:
    explicit fake_interface(const interface_settings& settings, bool ok = true);
    ~fake_interface() override;

    tb_server_gfx* gfx() override { return &gfx_; }
    tb_sfx_server* sfx() override { return &sfx_; }
    tb_device_keyboard* keyboard() override { return nullptr; }
    tb_device_mouse* mouse() override { return &mouse_; }
    void set_paused(bool paused) override { pause_calls.push_back(paused); }
    bool is_ok() override { return ok_; }
    std::unique_ptr<tb_avclip_video> create_movie(tb_file*) override { return nullptr; }
    void sleep(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
    float frame_time() override;
    void update() override;
    // Stands for the window's wait: counts it and runs the test's script for it, which queues
    // what woke the loop (or closes the window). With waiting off it returns at once, as an
    // interface without a window does.
    bool wait_events() override;

    void press(uint32_t code) { input().push({input_event::press, code, 0, 0}); }
    void release(uint32_t code) { input().push({input_event::release, code, 0, 0}); }
    void move(int32_t x, int32_t y) { input().push({input_event::pointer_move, 0, x, y}); }

    fake_gfx& fake() { return gfx_; }
    fake_sfx_server& fake_sfx() { return sfx_; }
    fake_mouse& fake_pointer() { return mouse_; }
    interface_settings settings;
    // Run on every message pump, with the number of pumps so far; a test's script.
    std::function<void(fake_interface&, int pump)> on_pump;
    // Returned by successive frame_time calls; 0.01 once they run out.
    std::deque<float> frame_times;
    std::vector<bool> pause_calls;
    std::vector<uint32_t> sleeps;
    int pumps = 0;
    bool can_wait = false;
    int waits = 0;
    // Run on every wait, with the number of waits so far.
    std::function<void(fake_interface&, int wait)> on_wait;
    // Set by the destructor, for tests that watch an interface go.
    std::function<void(fake_interface&)> on_destroy;

private:
    fake_gfx gfx_;
    fake_sfx_server sfx_;
    fake_mouse mouse_{input()};
    bool ok_;
};
