// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server of a given size and the tools a whole-program test drives it with: xdotool
// for the pointer, keys and windows, and ImageMagick's import for screenshots of the root window.
#include "tests/support/child_process.h"
#include "tests/support/xvfb_server.h"

#include <cstdint>
#include <string>
#include <vector>

// A screenshot: 0xRRGGBB pixels, rows top down.
struct x_frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool valid() const { return width > 0 && !pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A raw PPM ("P6", maximum 255) into a frame; false for anything else.
bool read_ppm_frame(const std::string& bytes, x_frame& out);

// A window's place and size on the screen.
struct x_geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
// What `xdotool getwindowgeometry --shell` printed, read; zeros for what it did not print.
x_geometry read_window_geometry(const std::string& shell);

class x_session {
public:
    x_session(int width, int height);

    bool is_valid() const { return server_.is_valid(); }
    // DISPLAY set to the server, for the programs the test starts.
    const child_options& env() const { return env_; }

    std::string xdotool(const std::vector<std::string>& args);
    // The first visible window with exactly this title, waiting at most timeout_ms; empty if none.
    std::string find_window(const std::string& title, int timeout_ms = 10000);
    // Moves the pointer there, through a neighbouring point first, so the window sees a motion
    // even when the pointer already was there.
    void move(int x, int y);
    void click(int x, int y);
    // Gives the window the keyboard focus and types the keys (xdotool key names).
    void keys(const std::string& window, const std::vector<std::string>& names);
    x_frame screenshot();

private:
    xvfb_server server_;
    child_options env_;
};
