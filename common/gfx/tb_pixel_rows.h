#pragma once
// Row conversions out of red, green, blue bytes into the pixel formats of tb_res_image, in plain
// C++ and with the vector instructions the processor has. Pictures are converted whole on first
// use, so these loops decide how long a screen takes to appear.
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

// Red and blue exchanged: blue, green, red rows of a file into red, green, blue, and back.
converter swap_red_blue();
// Into format code 1, 2, 3, 6 or 7 of tb_res_image; null for the other codes.
converter to_format(uint32_t format);

} // namespace tb_pixel_rows
