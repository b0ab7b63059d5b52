// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the window system on the X display that DISPLAY names, to make the player's
// renderer for: it is made, clears the window to one colour, shows it and reads it back.
#include <cstdint>
#include <memory>
#include <string>

struct tb_test_renderer_shown {
    // Empty when no renderer could be made.
    std::string name;
    // The pixel read back, 0xRRGGBB.
    uint32_t pixel = 0;
};

class tb_test_renderer_window {
public:
    tb_test_renderer_window(int width, int height);
    tb_test_renderer_window(const tb_test_renderer_window&) = delete;
    tb_test_renderer_window& operator=(const tb_test_renderer_window&) = delete;
    ~tb_test_renderer_window();

    bool is_valid() const { return window_ != nullptr; }
    // What the window system says went wrong, when the window is not valid.
    const std::string& error() const { return error_; }
    // The renderer tb_make_renderer chooses, given whether the machine has a graphics device,
    // clearing to 0x2080E0.
    tb_test_renderer_shown make_and_show(bool graphics_device);

private:
    struct SDL_Window* window_ = nullptr;
    bool video_ = false;
    std::string error_;
};
