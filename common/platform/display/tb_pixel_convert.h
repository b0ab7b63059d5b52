// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions of pixel rows into the 32-bit X, R, G, B layout (0xFFRRGGBB) that the window
// shows. Written to run at memory speed, so a 16-bit display costs about what a 32-bit one does;
// 5- and 6-bit channels are widened so that full intensity stays 255.
#include <cstddef>
#include <cstdint>

void tb_convert_565_to_xrgb(const uint16_t* in, uint32_t* out, size_t count);
void tb_convert_555_to_xrgb(const uint16_t* in, uint32_t* out, size_t count);
// Three bytes per pixel in memory order blue, green, red.
void tb_convert_bgr24_to_xrgb(const uint8_t* in, uint32_t* out, size_t count);
