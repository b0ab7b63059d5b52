// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tb_res_sound.h"

#include "core/tb_log.h"
#include "platform/sound/tb_audio_converter.h"

namespace {

// Records up to this size (16-byte PCM, or 18 bytes with an extension count) are uncompressed.
const size_t pcm_record_most = 18;

uint16_t read_u16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
uint32_t read_u32(const std::string& s, size_t at)
{
    return read_u16(s, at) | uint32_t(read_u16(s, at + 2)) << 16;
}

} // namespace

tb_res_sound::tb_res_sound(const std::string& bytes)
{
    valid = decode(bytes) ? 1 : 0;
    if (!valid)
        samples.clear();
}

bool tb_res_sound::decode(const std::string& bytes)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    size_t cursor = 12;
    std::string format, data;
    bool have_format = false, have_data = false;
    while (!have_format || !have_data) {
        if (bytes.size() - cursor < 8)
            return false;
        std::string id = bytes.substr(cursor, 4);
        size_t size = read_u32(bytes, cursor + 4);
        cursor += 8;
        if (bytes.size() - cursor < size)
            return false;
        if (id == "fmt ") {
            if (have_format)
                return false;
            format = bytes.substr(cursor, size);
            have_format = true;
        } else if (id == "data") {
            if (have_data)
                return false;
            data = bytes.substr(cursor, size);
            have_data = true;
        }
        cursor += size;
        // A chunk of odd size is followed by a pad byte. Writers that leave it out are common
        // enough that a nonzero byte there is taken as the start of the next chunk.
        if (size % 2 == 1 && cursor < bytes.size() && bytes[cursor] == '\0')
            ++cursor;
    }
    if (format.size() <= pcm_record_most)
        return take_pcm(format, data);
    return convert(format, data);
}

bool tb_res_sound::take_pcm(const std::string& format, const std::string& data)
{
    if (format.size() < 16)
        return false;
    stereo = read_u16(format, 2) == 2;
    rate = read_u32(format, 4);
    bits = read_u16(format, 14);
    samples = data;
    return true;
}

bool tb_res_sound::convert(const std::string& format, const std::string& data)
{
    tb_audio_converter converter(format);
    if (!converter.convert(data, samples)) {
        TB_LOG_ERROR("tb_res_sound, Could not decompress wav-file");
        return false;
    }
    stereo = converter.channels() == 2;
    rate = converter.rate();
    bits = 16;
    return true;
}
