// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raw PPM ("P6", maximum 255), the picture file the programs write for people to look at: the
// disc tool's decoded pictures, the font generator's sheet, the frames tests and benchmarks keep.
// Header-only, so that a build tool with no other part of the toolbox can write one too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "P6", the comment lines given (each "#" to "\n"; none by default), "width height", "255",
// each line ended by "\n": what the red, green, blue bytes of the rows, top down, follow.
inline std::string tb_ppm_header(int32_t width, int32_t height, std::string_view comments = {})
{
    std::string out = "P6\n";
    out += comments;
    out += std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    return out;
}

// The whole file of width x height 0xRRGGBB pixels, rows top down.
inline std::string tb_ppm(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    std::string out = tb_ppm_header(width, height);
    out.reserve(out.size() + pixels.size() * 3);
    for (uint32_t c : pixels) {
        out += char(c >> 16);
        out += char(c >> 8);
        out += char(c);
    }
    return out;
}
