// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_res_image_decoder.h"

#include <cstring>

namespace {

// A new format is a decoder in a file of its own and a row here.
const tb_res_image_decoder decoders[] = {
    {tb_image_ppm, {".ppm"}, tb_decode_ppm},
    {tb_image_jpeg, {".jpg", ".jpeg"}, tb_decode_jpeg},
    {tb_image_bmp, {".bmp"}, tb_decode_bmp},
};

} // namespace

// The table has static storage, so the span and pointers to its rows stay good after the call.
std::span<const tb_res_image_decoder> tb_res_image_decoders()
{
    return decoders;
}

const tb_res_image_decoder* tb_res_image_decoder_of(uint32_t type)
{
    for (const tb_res_image_decoder& decoder : decoders)
        if (decoder.type == type)
            return &decoder;
    return nullptr;
}

// The converter is looked up once per picture, not per row. row_bytes_ is computed from width_, so
// width_ must stay declared before it.
tb_image_row_writer::tb_image_row_writer(const tb_pixel_target& target, tb_pixel_rows::order from, int32_t width)
    : target_(target), convert_(tb_pixel_rows::into_format(from, target.format)), width_(size_t(width)),
      row_bytes_(width_ * tb_res_image::bytes_per_pixel(target.format))
{
}

void tb_image_row_writer::put(size_t y, const uint8_t* source) const
{
    // Without a converter only the row's own pixel bytes are zeroed, never the rest of the pitch,
    // which may be wider.
    if (convert_)
        convert_(source, row(y), width_);
    else
        std::memset(row(y), 0, row_bytes_);
}
