// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_encode.h"

namespace {

// Builds whole bitmap and sound files as byte strings in memory. Both encoders write a header with
// sizes worked out beforehand, then the pixels or samples, and put16() and put32() write numbers
// low byte first, whatever the machine's own order.
void put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::string demo_encode_bmp(const demo_canvas& canvas)
{
    const uint32_t w = uint32_t(canvas.width());
    const uint32_t h = uint32_t(canvas.height());
    // Rounds up to a multiple of four: 5 pixels are 15 bytes, and 18 with its low two bits cleared
    // is 16.
    const uint32_t row = (w * 3 + 3) & ~3u;
    std::string out;
    out.reserve(54 + size_t(row) * h);
    out += "BM";
    put32(out, 54 + row * h);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, w);
    put32(out, h);
    put16(out, 1);  // planes
    put16(out, 24); // bits per pixel
    put32(out, 0);  // no compression
    put32(out, row * h);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    const std::vector<uint8_t>& rgb = canvas.rgb();
    // Tests before it decrements, so the unsigned y gets to row 0 and the loop still ends.
    for (uint32_t y = h; y-- > 0;) {
        const size_t start = out.size();
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = (size_t(y) * w + x) * 3;
            // Bitmaps store blue, green, red, the reverse of the canvas.
            out += char(rgb[i + 2]);
            out += char(rgb[i + 1]);
            out += char(rgb[i]);
        }
        out.append(start + row - out.size(), '\0');
    }
    return out;
}

std::string demo_encode_wave(const std::vector<int16_t>& samples, int rate, int channels, int bits)
{
    const uint32_t bytes_per_sample = bits == 8 ? 1 : 2;
    const uint32_t data_size = uint32_t(samples.size()) * bytes_per_sample;
    std::string out = "RIFF";
    // Counts what follows this field: "WAVE", the format chunk with its 8-byte head, the head of
    // the data chunk and the samples.
    put32(out, 4 + 8 + 16 + 8 + data_size);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, uint32_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate) * uint32_t(channels) * bytes_per_sample);
    put16(out, uint32_t(channels) * bytes_per_sample);
    put16(out, uint32_t(bits));
    out += "data";
    put32(out, data_size);
    for (int16_t s : samples) {
        // Eight bits keep the high byte, moved up to unsigned: -32768 becomes 0, 0 becomes 128,
        // 32767 becomes 255.
        if (bits == 8)
            out += char((s >> 8) + 128);
        else
            put16(out, uint16_t(s));
    }
    return out;
}
