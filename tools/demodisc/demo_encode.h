// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File formats the demo disc is written in: 24-bit bitmaps and uncompressed WAVE sound.
#include "tools/demodisc/demo_canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// An uncompressed 24-bit BMP: 54 bytes of headers, rows bottom up, padded to four bytes.
std::string demo_encode_bmp(const demo_canvas& canvas);

// A RIFF WAVE file with a 16-byte PCM format record. bits is 8 (samples turned unsigned) or 16.
std::string demo_encode_wave(const std::vector<int16_t>& samples, int rate, int channels, int bits);
