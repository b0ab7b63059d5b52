// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphics server on our surface layer: it owns the window, takes the display in full
// screen with a flipping back buffer or draws into the window through a back surface, and shows
// each frame by a flip or one copy. Textures are off-screen surfaces in the display's format.
#include "core/message_register.h"
#include "core/tb_rect.h"
#include "gfx/tb_server_gfx.h"
#include "platform/display/dd_display.h"
#include "platform/tb_platform_options.h"

#include <cstdint>
#include <memory>
#include <string>

class tb_window;

// The surface trace: flow lines for every surface made and deleted. Off in every build.
constexpr bool log_surfaces = false;

class tb_server_gfx_ddraw : public tb_server_gfx, public message_register_target {
public:
    // The window and the display are made with the options' parts for them.
    tb_server_gfx_ddraw(int32_t width, int32_t height, int32_t bits_per_pixel, bool fullscreen, bool back_buffer,
                        const std::string& title, const tb_platform_options& options = tb_default_platform_options);
    ~tb_server_gfx_ddraw() override;

    bool is_valid() override { return valid_; }
    void pump_messages() override;
    bool wait_messages() override;
    bool is_running() override;
    bool is_inactive() override;
    void present() override;
    uint32_t wait_idle() override;
    void clear(uint32_t colour) override;
    void fill_rect(const tb_rect& rect, uint32_t colour) override;
    std::unique_ptr<tb_gfx_texture> create_texture(tb_file* file) override;
    bool hides_cursor() override { return hide_cursor; }
    void set_double_buffer(bool on) override;

    // Where drawing lands now: the back surface, or the visible one.
    bool draws_to_back() const { return back_buffer && use_back_buffer; }
    dd_surface* target() const { return draws_to_back() ? back.get() : primary.get(); }

    // Read directly by the textures and the video clips.
    int32_t bits_per_pixel;
    bool fullscreen;
    bool back_buffer;
    tb_window* window = nullptr; // none once the window is destroyed
    std::unique_ptr<dd_display> dd;
    std::shared_ptr<dd_surface> primary;
    std::shared_ptr<dd_surface> back;
    bool inactive = false;
    bool running = true;
    bool hide_cursor = true;
    bool use_back_buffer = true;
    tb_rect back_rect;
    tb_rect screen_rect;
    tb_rect output_rect;

private:
    bool set_up(const std::string& title, const tb_platform_options& options);
    // With input false, keys and mouse messages stay queued for the next full pump.
    void pump(bool input);
    bool set_up_surfaces();
    void refresh_rects();
    int32_t window_procedure(tb_window* window, uint32_t message, uint32_t wparam, int32_t lparam);

    bool valid_ = false;
    std::unique_ptr<tb_window> window_object_;
};
