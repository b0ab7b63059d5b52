// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A surface in memory for a movie to write its frames into, in one of the display's formats,
// with its rows padded as real surfaces' are.
#include "platform/movie/tb_movie_stream.h"
#include "tests/support/test_movies.h"

#include <cstdint>
#include <vector>

struct movie_memory_target : tb_movie_target {
    tb_pixels format;
    std::vector<uint8_t> memory;
    int locks = 0;

    movie_memory_target(int w, int h, uint32_t bits, uint32_t r, uint32_t g, uint32_t b);
    // 16-bit 5-6-5 and 32-bit 8-8-8, the player's two usual formats.
    static movie_memory_target rgb565(int w, int h) { return {w, h, 16, 0xF800, 0x07E0, 0x001F}; }
    static movie_memory_target xrgb8888(int w, int h) { return {w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF}; }

    bool lock(tb_pixels& out) override;
    void unlock() override {}

    // Pixel (x, y), each channel scaled to 0 to 255.
    test_rgb pixel(int x, int y) const;
    // The test movie frame the middle pixel shows (frame_of_colour).
    int frame() const { return frame_of_colour(pixel(format.width / 2, format.height / 2)); }
};
