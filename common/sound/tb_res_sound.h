// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The samples of a RIFF WAVE file, ready for a sound buffer: uncompressed PCM as stored, or
// compressed data converted once to 16-bit PCM, with the facts the sound server plays them by.
#include <cstdint>
#include <string>

class tb_res_sound {
public:
    // Decodes the file's bytes; they are only read.
    explicit tb_res_sound(const std::string& bytes);

    bool IsValid() const { return valid != 0; }

    uint8_t valid = 0;
    // Interleaved channels, little-endian samples, exactly as the sound buffer plays them.
    std::string samples;
    // Nonzero when the format has exactly two channels.
    uint8_t stereo = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;

private:
    bool decode(const std::string& bytes);
    bool take_pcm(const std::string& format, const std::string& data);
    bool convert(const std::string& format, const std::string& data);
};
