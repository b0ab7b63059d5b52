// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/movie_memory_target.h"

#include <cstring>

// Gives a movie a byte vector to draw into and reads its pixels back as 8-bit channels. The pitch
// has 12 spare bytes per row, so at 16 bits a width of 10 gives 32 bytes, and a writer that
// ignores pitch lands on wrong pixels. lock() hands out a pointer into memory, which must not be
// resized while it is in use, and counts its calls in locks. pixel() does not check its
// coordinates.
movie_memory_target::movie_memory_target(int w, int h, uint32_t bits, uint32_t r, uint32_t g, uint32_t b)
{
    format.width = w;
    format.height = h;
    format.bits = bits;
    format.pitch = w * int(bits / 8) + 12;
    format.red_mask = r;
    format.green_mask = g;
    format.blue_mask = b;
    memory.assign(static_cast<size_t>(format.pitch) * h, 0);
}

bool movie_memory_target::lock(tb_pixels& out)
{
    out = format;
    out.data = memory.data();
    ++locks;
    return true;
}

test_rgb movie_memory_target::pixel(int x, int y) const
{
    const uint8_t* p =
        memory.data() + static_cast<size_t>(y) * format.pitch + static_cast<size_t>(x) * (format.bits / 8);
    uint32_t v = 0;
    std::memcpy(&v, p, format.bits / 8);
    auto channel = [v](uint32_t mask) {
        int shift = __builtin_ctz(mask);
        uint32_t max = mask >> shift;
        // Scales by the channel's own maximum, so 5-bit 31 becomes 255 and 16 becomes 16 * 255 /
        // 31 = 131. The mask must be non-zero and without gaps.
        return static_cast<uint8_t>(((v & mask) >> shift) * 255 / max);
    };
    return {channel(format.red_mask), channel(format.green_mask), channel(format.blue_mask)};
}
