// SPDX-License-Identifier: GPL-3.0-or-later
// Windows bitmaps: 24 bits a pixel, uncompressed.
#include "gfx/tb_res_image_decoder.h"

namespace {

uint16_t read_u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t read_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t read_i32(const uint8_t* p)
{
    return int32_t(read_u32(p));
}

} // namespace

tb_res_image::decode_result tb_decode_bmp(const uint8_t* data, size_t size, const tb_res_image::target_chooser& choose)
{
    const tb_res_image::decode_result invalid = tb_res_image::decode_result::invalid;
    const size_t headers = 54;
    if (size < 14 || read_u16(data) != 0x4D42 || size < headers)
        return invalid;
    const uint8_t* info = data + 14;
    if (read_u32(info) != 40 || read_u16(info + 14) != 24 || read_u32(info + 16) != 0)
        return invalid;
    int32_t w = read_i32(info + 4), h = read_i32(info + 8);
    if (!tb_image_size_fits(w, h))
        return invalid;
    // Pixels start at the data offset when it points past the headers into the file (a palette
    // or a gap may come first); otherwise directly after the headers.
    size_t start = read_u32(data + 10);
    if (start <= headers || start >= size)
        start = headers;
    size_t row_bytes = (size_t(w) * 3 + 3) & ~size_t(3);
    if (row_bytes != 0 && size_t(h) > (size - start) / row_bytes)
        return invalid;
    const std::optional<tb_pixel_target> target = choose(w, h);
    if (!target)
        return tb_res_image::decode_result::no_target;
    // The file stores the bottom row first, blue, green, red.
    const tb_image_row_writer out(*target, tb_pixel_rows::order::bgr, w);
    for (int32_t i = 0; i < h && w > 0; ++i)
        out.put(size_t(h - 1 - i), data + start + size_t(i) * row_bytes);
    return tb_res_image::decode_result::done;
}
