// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An uncompressed sound format as WAVE files and sound buffers carry it: 8-bit unsigned or 16-bit
// signed little-endian samples, one or two interleaved channels, any rate the mixer can take.
#include <cstdint>

struct tb_pcm_format {
    uint32_t rate = 22050;
    uint16_t channels = 1;
    uint16_t bits = 16;

    uint32_t block_align() const { return uint32_t(channels) * bits / 8; }
    uint32_t bytes_per_second() const { return block_align() * rate; }
    // What the converter takes: 1 or 2 channels, 8 or 16 bits, 100 to 192000 samples per second.
    bool is_supported() const
    {
        return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= min_rate && rate <= max_rate;
    }

    static constexpr uint32_t min_rate = 100;
    static constexpr uint32_t max_rate = 192000;
};
