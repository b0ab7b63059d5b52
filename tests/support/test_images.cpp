// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_images.h"

#include "tests/support/test_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace test_images {

using test_bytes::put16;
using test_bytes::put32;

// Builds image files as byte strings, leaving the disk alone. pattern computes each byte from its
// position alone, so a test can call it again for the pixels it expects. The one-argument make_bmp
// hands that pattern to the other overload; the PPM and JPEG writers take their pixels from the
// caller. The BMP and JPEG writers index rgb without looking at its length, so it must hold width
// * height * 3 bytes, rows top down.
std::string pattern(int32_t width, int32_t height)
{
    std::string rgb;
    if (width <= 0 || height <= 0)
        return rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    // Pixel (0, 0) is 0, 101, 202 and pixel (1, 1) is 107, 208, 53: the last sum, 309, is cut to
    // its low byte.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb += char((x * 29 + y * 71 + c * 101 + x * y * 7) & 0xFF);
    return rgb;
}

std::string make_bmp(const bmp_layout& l)
{
    return make_bmp(l, pattern(std::abs(l.width), std::abs(l.height)));
}

std::string make_bmp(const bmp_layout& l, const std::string& rgb)
{
    // Rounds up to a multiple of four: width 5 needs 15 bytes and gets 16, width 4 needs 12 and
    // keeps 12.
    size_t row = (size_t(std::abs(l.width)) * 3 + 3) & ~size_t(3);
    // Only the stored number changes with data_offset; the pixel rows still start at byte 54 +
    // gap.
    uint32_t offset = l.data_offset ? l.data_offset : 54 + l.gap;
    std::string s = "BM";
    put32(s, uint32_t(54 + l.gap + row * size_t(std::abs(l.height))));
    put32(s, 0);
    put32(s, offset);
    // The info header written here is 40 bytes long whatever info_size says, so another value
    // makes the field disagree with the bytes.
    put32(s, l.info_size);
    put32(s, uint32_t(l.width));
    put32(s, uint32_t(l.height));
    put16(s, 1);
    put16(s, l.bit_count);
    put32(s, l.compression);
    put32(s, uint32_t(row * size_t(std::abs(l.height))));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    s.append(l.gap, char(0xA5));
    // Rows of a top-down or mirrored header are written as for the positive size.
    int32_t w = std::abs(l.width), h = std::abs(l.height);
    for (int32_t y = h - 1; y >= 0; --y) {
        for (int32_t x = 0; x < w; ++x) {
            const char* p = rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
            s += p[2];
            s += p[1];
            s += p[0];
        }
        s.append(row - size_t(w) * 3, char(0x5A));
    }
    // The sizes in the headers still count the cut bytes, as in a file that broke off. cut must
    // not exceed the file's length, or the subtraction wraps around.
    s.resize(s.size() - l.cut);
    return s;
}

std::string make_ppm(int32_t width, int32_t height, const std::string& rgb, const std::string& break_bytes,
                     const std::string& comments)
{
    // comments goes in as it is, so it has to bring its own line end, as in "# note\n".
    return "P6" + break_bytes + comments + std::to_string(width) + " " + std::to_string(height) + break_bytes + "255" +
           break_bytes + rgb;
}

std::string encode_jpeg(const std::string& rgb, int32_t width, int32_t height, int components, int quality,
                        bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The library's standard error manager ends the process on a fatal error, so there is no
    // failure result. It must be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    jpeg_mem_dest(&cinfo, &out, &out_size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // Must be set before jpeg_set_defaults, which derives the file's colour space from it.
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::string row(size_t(width) * size_t(components), '\0');
    while (cinfo.next_scanline < cinfo.image_height) {
        // The source always has three bytes per pixel, even when components is 1 and only the
        // first of them is copied.
        const char* src = rgb.data() + size_t(cinfo.next_scanline) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[size_t(x) * size_t(components) + size_t(c)] = src[size_t(x) * 3 + size_t(c)];
        JSAMPROW p = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    // out and out_size are final only after jpeg_finish_compress. The library allocated the buffer
    // but leaves it to the caller, hence the copy and the free.
    std::string bytes(reinterpret_cast<const char*>(out), out_size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

std::string jpeg_message(int code, int first, int second)
{
    jpeg_error_mgr err;
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err);
    // Set after jpeg_std_error, which clears the code. The formatter reads only the error manager,
    // so cinfo needs no jpeg_create_decompress.
    err.msg_code = code;
    err.msg_parm.i[0] = first;
    err.msg_parm.i[1] = second;
    char text[JMSG_LENGTH_MAX];
    err.format_message(reinterpret_cast<j_common_ptr>(&cinfo), text);
    return text;
}

} // namespace test_images
