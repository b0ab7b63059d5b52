// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Row conversions out of three-byte pixels (red, green, blue, or blue, green, red as BMP files
// store them) into the pixel formats of tb_res_image, in plain C++ and with the vector
// instructions the processor has. Pictures are decoded through them straight into their surfaces
// on first use, so these loops decide how long a screen takes to appear.
#include <cstddef>
#include <cstdint>

namespace tb_pixel_rows {

// Converts count pixels at src into dst; the two never overlap.
using converter = void (*)(const uint8_t* src, uint8_t* dst, size_t count);

// The instruction sets the loops come in; the best the processor has is used.
enum class level { plain = 0, sse = 1, avx2 = 2, avx512 = 3 };
level best_level();
level current_level();
// At most best_level(); lets the tests compare every level's output on one machine.
void set_level(level wanted);

// The byte order of the three-byte source pixels.
enum class order { rgb, bgr };
// Rows of that order into tb_format_rgb, _bgr, _rgba, _bgra, _565 or _555 of tb_res_image; null
// for the other codes (the two one-byte formats, which nothing fills, and codes that do not exist).
converter into_format(order from, uint32_t format);

} // namespace tb_pixel_rows
