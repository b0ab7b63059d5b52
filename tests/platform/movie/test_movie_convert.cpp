// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures written into surfaces of every format the display uses: each pixel exactly what
// its channels' top bits give, whether the row goes through the wide path or the tail.
#include "platform/movie/tb_movie_convert.h"
#include "platform/testing/tb_test_picture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

namespace {

using layout = tb_test_picture::layout;

// A picture of random bytes in every plane.
struct frame_holder {
    tb_test_picture f;
    // Fills planes in order and stops at the first one the picture lacks. The seed is fixed, so
    // each run converts the same bytes and a failing pixel can be reproduced.
    frame_holder(layout format, int w, int h) : f(format, w, h)
    {
        std::mt19937 random(7);
        for (int p = 0; p < 4 && f.plane(p); ++p) {
            // Planes after the first have half the rows, rounded up, so an odd height of 3 gives
            // 2.
            int rows = (p == 0 || format == layout::pal8) ? h : (h + 1) / 2;
            if (format == layout::pal8 && p == 1)
                rows = 1; // the 1024-byte palette
            int bytes = (format == layout::pal8 && p == 1) ? 1024 : f.pitch(p);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < bytes; ++x)
                    f.plane(p)[y * f.pitch(p) + x] = static_cast<uint8_t>(random());
        }
    }
    const AVFrame* frame() const { return f.frame(); }
};

struct surface {
    static constexpr size_t guard = 64; // bytes after the last row that nothing may touch
    tb_pixels pixels;
    std::vector<uint8_t> memory;
    surface(int w, int h, uint32_t bits, uint32_t r, uint32_t g, uint32_t b)
    {
        pixels.width = w;
        pixels.height = h;
        pixels.bits = bits;
        // Five spare bytes end each row: 67 pixels at 16 bits take 134 bytes in a pitch of 139.
        // Code that takes the pitch for width times pixel size fails here, and the odd pitch puts
        // row 1 at an odd offset.
        pixels.pitch = w * int(bits / 8) + 5;
        pixels.red_mask = r;
        pixels.green_mask = g;
        pixels.blue_mask = b;
        memory.assign(static_cast<size_t>(pixels.pitch) * h + guard, 0xAB);
        // Points into this object's own vector, so a copied surface would still refer to the first
        // one's bytes.
        pixels.data = memory.data();
    }
    bool guard_intact() const
    {
        for (size_t i = memory.size() - guard; i < memory.size(); ++i)
            if (memory[i] != 0xAB)
                return false;
        return true;
    }
    uint32_t at(int x, int y) const
    {
        uint32_t v = 0;
        // Copies just the pixel's own bytes into a zeroed value, so a 24-bit pixel reads with a
        // clear top byte and odd offsets need no aligned access.
        std::memcpy(&v, memory.data() + y * pixels.pitch + x * int(pixels.bits / 8), pixels.bits / 8);
        return v;
    }
    // The target pixel for 8-bit channels.
    uint32_t expected(uint32_t r, uint32_t g, uint32_t b) const
    {
        // Truncates, never rounds: green 200 under 0x07E0 keeps 6 bits, 200 >> 2 = 50, then moves
        // up 5 to give 0x0640. The mask must be nonzero, in one run and at most 8 bits wide, or
        // the shifts are out of range.
        auto place = [](uint32_t v, uint32_t mask) {
            int width = std::popcount(mask);
            return ((v >> (8 - width)) << std::countr_zero(mask)) & mask;
        };
        // Bits outside the three masks are expected to be zero, since callers compare the whole
        // pixel.
        return place(r, pixels.red_mask) | place(g, pixels.green_mask) | place(b, pixels.blue_mask);
    }
};

struct target_case {
    const char* name;
    uint32_t bits, r, g, b;
};

const target_case targets[] = {
    {"rgb565", 16, 0xF800, 0x07E0, 0x001F},       {"rgb555", 16, 0x7C00, 0x03E0, 0x001F},
    {"bgr24", 24, 0xFF0000, 0x00FF00, 0x0000FF},  {"xrgb32", 32, 0xFF0000, 0x00FF00, 0x0000FF},
    {"xbgr32", 32, 0x0000FF, 0x00FF00, 0xFF0000}, {"rgbx32", 32, 0xFF000000, 0x00FF0000, 0x0000FF00},
    {"bgr565", 16, 0x001F, 0x07E0, 0xF800},
};

class movie_convert_targets : public testing::TestWithParam<target_case> {};

TEST_P(movie_convert_targets, packed_palette_and_15_bit_pictures_land_exactly)
{
    const target_case& t = GetParam();
    // 67 is 8 * 8 + 3 and also 4 * 16 + 3, so three pixels remain after whole groups of either
    // size.
    const int w = 67, h = 3; // neither a multiple of 8 nor of 16
    surface out(w, h, t.bits, t.r, t.g, t.b);
    // One converter and one surface serve all three source formats in turn, so a change of format
    // between calls is covered too.
    tb_movie_convert convert;

    frame_holder rgb(layout::rgb24, w, h);
    ASSERT_TRUE(convert.convert(rgb.frame(), out.pixels));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgb.f.plane(0) + y * rgb.f.pitch(0) + 3 * x;
            ASSERT_EQ(out.at(x, y), out.expected(p[0], p[1], p[2])) << "rgb24 at " << x << "," << y;
        }
    // Nothing written past the row's end (the pitch's padding keeps its filler).
    EXPECT_EQ(out.memory[static_cast<size_t>(w * int(t.bits / 8))], 0xAB);
    EXPECT_TRUE(out.guard_intact());

    frame_holder indexed(layout::pal8, w, h);
    ASSERT_TRUE(convert.convert(indexed.frame(), out.pixels));
    for (int x = 0; x < w; ++x) {
        uint32_t c;
        // The palette entry is read as one 32-bit value with red in bits 16 to 23; its random top
        // byte must not affect the result.
        std::memcpy(&c, indexed.f.plane(1) + 4 * indexed.f.plane(0)[x], 4);
        ASSERT_EQ(out.at(x, 0), out.expected((c >> 16) & 255, (c >> 8) & 255, c & 255)) << "pal8 at " << x;
    }

    frame_holder rgb555(layout::rgb555, w, h);
    ASSERT_TRUE(convert.convert(rgb555.frame(), out.pixels));
    for (int x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, rgb555.f.plane(0) + 2 * x, 2);
        // Repeats the top bits below, so 31 becomes 255 and 16 becomes 132. A 6-bit green then
        // gets 132 >> 2 = 33, while a 5-bit channel gets its original value back.
        auto wide = [](uint32_t five) { return five << 3 | five >> 2; };
        ASSERT_EQ(out.at(x, 0), out.expected(wide((v >> 10) & 31), wide((v >> 5) & 31), wide(v & 31)))
            << "rgb555 at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(formats, movie_convert_targets, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<target_case>& info) { return std::string(info.param.name); });

TEST(movie_convert, yuv_pictures_go_through_the_scaler_into_the_surface_format)
{
    const int w = 40, h = 6;
    frame_holder yuv(layout::yuv420p, w, h);
    // Y 150, U 80, V 160 is about (207, 149, 59) in video range.
    std::memset(yuv.f.plane(0), 150, static_cast<size_t>(yuv.f.pitch(0)) * h);
    std::memset(yuv.f.plane(1), 80, static_cast<size_t>(yuv.f.pitch(1)) * (h / 2));
    std::memset(yuv.f.plane(2), 160, static_cast<size_t>(yuv.f.pitch(2)) * (h / 2));
    for (const target_case& t : targets) {
        surface out(w, h, t.bits, t.r, t.g, t.b);
        tb_movie_convert convert;
        ASSERT_TRUE(convert.convert(yuv.frame(), out.pixels)) << t.name;
        auto channel = [&](uint32_t mask) {
            // The picture is one flat colour, so the last pixel stands for the rest and also shows
            // that the final row and column were written.
            uint32_t v = (out.at(w - 1, h - 1) & mask) >> std::countr_zero(mask);
            // Scales the channel back to 0..255: red 207 stored in 5 bits is 25, which reads as 25
            // * 255 / 31 = 205. The tolerance of 12 leaves room for this loss and the scaler's
            // rounding.
            return int(v * 255 / (mask >> std::countr_zero(mask)));
        };
        EXPECT_NEAR(channel(t.r), 207, 12) << t.name;
        EXPECT_NEAR(channel(t.g), 149, 12) << t.name;
        EXPECT_NEAR(channel(t.b), 59, 12) << t.name;
        EXPECT_TRUE(out.guard_intact()) << t.name;
    }
}

TEST(movie_convert, refuses_surfaces_it_cannot_write)
{
    frame_holder rgb(layout::rgb24, 8, 2);
    tb_movie_convert convert;
    // These masks are usable, so the refusal has to come from the 8-bit depth; the next surface
    // has a good depth but empty masks.
    surface eight(8, 2, 8, 0xE0, 0x1C, 0x03);
    surface no_masks(8, 2, 16, 0, 0, 0);
    EXPECT_FALSE(convert.convert(rgb.frame(), eight.pixels));
    EXPECT_FALSE(convert.convert(rgb.frame(), no_masks.pixels));
    // The surface is a valid one here, leaving the null frame as the only reason to refuse.
    EXPECT_FALSE(convert.convert(nullptr, surface(8, 2, 16, 0xF800, 0x07E0, 0x1F).pixels));
}

} // namespace
