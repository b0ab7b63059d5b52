// SPDX-License-Identifier: GPL-3.0-or-later
// decode-image and decode-sound: one file through the player's own decoders, written out in a
// plain format (binary PPM, PCM WAVE) that any viewer or player opens.
#include "core/tb_ppm.h"
#include "gfx/tb_res_image.h"
#include "sound/tb_res_sound.h"
#include "tools/brimdisc_tool/tool_command.h"
#include "tools/brimdisc_tool/tool_sources.h"

#include <fstream>
#include <iterator>

namespace {
// Turns one picture into a binary PPM, or one sound into a PCM WAVE file. Both commands fill a
// decode_job through load_input, hand its bytes to a decoder, and pass a header built here plus
// the decoded data to write_output. FILE is a name inside the sources when any are given and a
// disk path otherwise, while OUT is a disk path in both cases.
struct decode_job {
    std::string input, output;
    std::string bytes;
};

// Takes FILE and OUT; reads FILE from disk, or through the sources when any are given.
int load_input(tool_args& args, const char* command, decode_job& job)
{
    tool_sources sources;
    std::vector<std::string> words;
    if (int code = sources.take_with_words(args, 2, std::string(command) + " takes FILE and OUT", words))
        return code;
    job.input = words[0];
    job.output = words[1];
    if (!sources.empty())
        return sources.read(job.input, job.bytes);
    std::ifstream in(job.input, std::ios::binary);
    if (!in)
        return tool_fail(job.input + ": cannot be opened");
    job.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? tool_fail(job.input + ": cannot be read") : tool_ok;
}

int write_output(const std::string& path, const std::string& header, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Closing flushes the buffer, so it must come before the test for late write errors to show. A
    // failed open is caught by the same test.
    out.close();
    return out ? tool_ok : tool_fail(path + ": cannot be written");
}

// The decoders' own reasons have gone to standard error before this line.
int rejected(const decode_job& job, const std::string& reason)
{
    return tool_fail(job.input + ": " + reason);
}

// Low byte first, as WAVE wants: 0x1234 is written as 34 12. Bits above the low 16 are dropped.
void put16(std::string& out, uint32_t v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::string wave_header(const tb_res_sound& sound, size_t data_size)
{
    uint32_t channels = sound.stereo ? 2 : 1;
    // Bytes for one sample on every channel: 16-bit stereo gives 2 * 16 / 8 = 4.
    uint32_t block = channels * sound.bits / 8;
    uint32_t padded = uint32_t(data_size + (data_size & 1));
    std::string h = "RIFF";
    // Counts what follows this field: "WAVE", the fmt chunk's header and body, the data chunk's
    // header, and the padded samples. Five sample bytes give 36 + 6 = 42.
    put32(h, 4 + 8 + 16 + 8 + padded);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, channels);
    put32(h, sound.rate);
    put32(h, sound.rate * block);
    put16(h, block);
    put16(h, sound.bits);
    h += "data";
    // The size without the pad byte, 5 in that example, so that the padding is not played.
    put32(h, uint32_t(data_size));
    return h;
}
} // namespace

int run_decode_image(tool_args& args)
{
    decode_job job;
    if (int code = load_input(args, "decode-image", job))
        return code;
    uint32_t type = tb_res_image::image_type(job.input);
    if (type == tb_image_none)
        return tool_fail(job.input + ": the player decodes only .bmp, .ppm, .jpg and .jpeg pictures");
    tb_res_image image(job.bytes, type);
    if (!image.IsValid()) {
        const char* kind = type == tb_image_bmp ? "BMP" : type == tb_image_ppm ? "PPM" : "JPEG";
        return rejected(job, std::string("not a picture the player's ") + kind + " decoder takes");
    }
    // Declared outside the branch because shown may point into it until the output is written.
    std::unique_ptr<tb_res_image> rgb;
    const tb_res_image* shown = &image;
    if (image.format != tb_format_rgb) {
        rgb = image.convert(tb_format_rgb);
        shown = rgb.get();
    }
    std::string header = tb_ppm_header(shown->width, shown->height);
    return write_output(job.output, header, shown->pixels.data(), shown->pixels.size());
}

int run_decode_sound(tool_args& args)
{
    decode_job job;
    if (int code = load_input(args, "decode-sound", job))
        return code;
    tb_res_sound sound(job.bytes);
    if (!sound.IsValid())
        return rejected(job, "not a sound the player's WAVE decoder takes");
    std::string data = sound.samples;
    if (data.size() & 1)
        data += '\0'; // RIFF pads a chunk to an even size
    // The header gets the unpadded size, though the data written may be one byte longer.
    return write_output(job.output, wave_header(sound, sound.samples.size()),
                        reinterpret_cast<const uint8_t*>(data.data()), data.size());
}
