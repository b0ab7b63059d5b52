// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a PNG file back for the tests of screenshots, through libpng.
#include <cstdint>
#include <string>
#include <vector>

struct png_picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows top down
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// False when the file is no PNG that libpng reads.
bool read_png(const std::string& path, png_picture& out);
