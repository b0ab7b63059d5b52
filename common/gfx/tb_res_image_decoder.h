// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image decoders and what they share. Each format has one decoder in a file of its own
// (tb_res_image_<format>.cpp) and one row in the table of tb_res_image_decoder.cpp, which says
// which file-name extensions are pictures of that format; tb_res_image finds both there.
#include "gfx/tb_pixel_rows.h"
#include "gfx/tb_res_image.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// Decodes a whole file in memory into the chooser's target; see tb_res_image::decode_into.
using tb_res_image_decode = tb_res_image::decode_result (*)(const uint8_t* data, size_t size,
                                                            const tb_res_image::target_chooser& choose);

tb_res_image::decode_result tb_decode_bmp(const uint8_t* data, size_t size, const tb_res_image::target_chooser& choose);
tb_res_image::decode_result tb_decode_ppm(const uint8_t* data, size_t size, const tb_res_image::target_chooser& choose);
tb_res_image::decode_result tb_decode_jpeg(const uint8_t* data, size_t size,
                                           const tb_res_image::target_chooser& choose);

// One format: its type code, the extensions of its files (with the ".", compared without regard
// to letter case) and its decoder.
struct tb_res_image_decoder {
    uint32_t type;
    std::initializer_list<std::string_view> extensions;
    tb_res_image_decode decode;
};

// Every format there is, one row each.
std::span<const tb_res_image_decoder> tb_res_image_decoders();
// The row of the type code, or null for a code no row has.
const tb_res_image_decoder* tb_res_image_decoder_of(uint32_t type);

// Every picture, and its conversion into the widest format, must stay addressable with the
// 32-bit sizes that files and surfaces use.
inline constexpr int64_t tb_max_image_bytes = INT32_MAX;

inline bool tb_image_size_fits(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX &&
           width * height <= tb_max_image_bytes / 4;
}

// Puts decoded rows of three-byte pixels into a target, each converted as it is put.
class tb_image_row_writer {
public:
    tb_image_row_writer(const tb_pixel_target& target, tb_pixel_rows::order from, int32_t width);
    uint8_t* row(size_t y) const { return target_.pixels + ptrdiff_t(y) * target_.pitch; }
    void put(size_t y, const uint8_t* source) const;

private:
    tb_pixel_target target_;
    tb_pixel_rows::converter convert_;
    size_t width_;
    size_t row_bytes_;
};
