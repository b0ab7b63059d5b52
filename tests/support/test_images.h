// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Image files built in memory for the decoder tests: a picture with a known pattern, written as
// 24-bit BMP (with the header fields a test wants to damage), raw PPM, or JPEG.
#include <cstdint>
#include <string>

namespace test_images {

// Red, green, blue bytes, rows top down, where neighbouring pixels, rows and channels all differ,
// so a swapped channel, a flipped row or a shifted start shows.
std::string pattern(int32_t width, int32_t height);

struct bmp_layout {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t info_size = 40;
    uint16_t bit_count = 24;
    uint32_t compression = 0;
    // Bytes (a palette, a gap) between the headers and the pixel rows.
    uint32_t gap = 0;
    // Stored in the file header instead of 54 + gap when nonzero.
    uint32_t data_offset = 0;
    // Bytes cut from the end of the file.
    uint32_t cut = 0;
};
// A bottom-up BMP of pattern(width, height), rows padded to four bytes.
std::string make_bmp(const bmp_layout& layout);
// The same with the given red, green, blue bytes (rows top down) in place of the pattern.
std::string make_bmp(const bmp_layout& layout, const std::string& rgb);

// "P6", the lines given between magic and size line, "w h", "255", each ended by break, then rgb.
std::string make_ppm(int32_t width, int32_t height, const std::string& rgb, const std::string& break_bytes = "\n",
                     const std::string& comments = "");

// A JPEG of red, green, blue pixels (components 3), or of the first channel only (components 1).
std::string encode_jpeg(const std::string& rgb, int32_t width, int32_t height, int components = 3, int quality = 95,
                        bool progressive = false);

// The JPEG library's own text for an error code and its numbers, as its error manager words it.
std::string jpeg_message(int code, int first = 0, int second = 0);

} // namespace test_images
