// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame in the window system's own kind of surface, for tests and benchmarks that show frames
// through tb_window::present.
#include <cstdint>

struct SDL_Surface;

enum class tb_test_frame_format { xrgb8888, rgb565 };

class tb_test_frame {
public:
    tb_test_frame(int width, int height, tb_test_frame_format format);
    tb_test_frame(const tb_test_frame&) = delete;
    tb_test_frame& operator=(const tb_test_frame&) = delete;
    ~tb_test_frame();

    bool is_valid() const { return surface_ != nullptr; }
    SDL_Surface* surface() const { return surface_; }
    // One pixel or a whole row in red, green and blue, as the surface's format holds them.
    void set(int x, int y, uint8_t red, uint8_t green, uint8_t blue);
    void fill_row(int y, uint8_t red, uint8_t green, uint8_t blue);

private:
    SDL_Surface* surface_ = nullptr;
};
