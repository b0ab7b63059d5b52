// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the programs write out read back through the player's own PPM decoder with the
// pixels they were made of: the disc tool's decoded pictures and the font sheet depend on it.
#include "core/tb_ppm.h"
#include "gfx/tb_res_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Width x height pixels where every pixel, row and channel differs.
std::vector<uint32_t> pixels(int32_t width, int32_t height)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.push_back(uint32_t(x * 37 + y * 11) << 16 | uint32_t(x * 5 + y * 90) << 8 | uint32_t(x + y * 200 + 3));
    return out;
}

std::string rgb_bytes(const std::vector<uint32_t>& pixels)
{
    std::string out;
    for (uint32_t c : pixels)
        out += {char(c >> 16), char(c >> 8), char(c)};
    return out;
}

TEST(ppm, decodes_to_the_pixels_it_was_written_from)
{
    const struct {
        int32_t width, height;
    } sizes[] = {{1, 1}, {5, 3}, {3, 5}, {256, 2}};
    for (const auto& s : sizes) {
        const std::vector<uint32_t> written = pixels(s.width, s.height);
        tb_res_image image(tb_ppm(s.width, s.height, written), tb_image_ppm);
        ASSERT_TRUE(image.IsValid()) << s.width << " x " << s.height;
        EXPECT_EQ(image.width, s.width);
        EXPECT_EQ(image.height, s.height);
        EXPECT_EQ(image.format, tb_format_rgb);
        EXPECT_EQ(std::string(image.pixels.begin(), image.pixels.end()), rgb_bytes(written))
            << s.width << " x " << s.height;
    }
}

TEST(ppm, header_with_comment_lines_decodes_as_without)
{
    const std::vector<uint32_t> written = pixels(4, 2);
    const std::string rgb = rgb_bytes(written);
    EXPECT_EQ(tb_ppm_header(4, 2), "P6\n4 2\n255\n");
    for (const char* comments : {"", "# one\n", "# brimdisc built-in font 1.0   \n#\n"}) {
        tb_res_image image(tb_ppm_header(4, 2, comments) + rgb, tb_image_ppm);
        ASSERT_TRUE(image.IsValid()) << comments;
        EXPECT_EQ(std::string(image.pixels.begin(), image.pixels.end()), rgb) << comments;
    }
}

} // namespace
