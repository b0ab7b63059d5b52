// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_res_image.h"

#include "core/tb_name_fold.h"
#include "gfx/tb_pixel_rows.h"
#include "gfx/tb_res_image_decoder.h"

#include <cstring>

// Turns picture files into pixels and red, green, blue pixels into other formats. The file name's
// extension gives a type code, the code picks a row of the decoder table, and that decoder asks a
// chooser for memory once it knows the size. Decoding from bytes into an image supplies a chooser
// that hands out the image's own buffer, sized by allocate.
tb_res_image::tb_res_image(const std::string& bytes, uint32_t type, uint32_t fmt)
{
    auto own_pixels = [this, fmt](int32_t w, int32_t h) -> std::optional<tb_pixel_target> {
        if (!allocate(w, h, fmt))
            return std::nullopt;
        return tb_pixel_target{pixels.data(), ptrdiff_t(w) * ptrdiff_t(bytes_per_pixel(fmt)), fmt};
    };
    // A decode can fail after allocate has run, so width, height and format may be set on an
    // invalid image.
    valid = decode_into(bytes, type, own_pixels) == decode_result::done ? 1 : 0;
    if (!valid)
        pixels.clear();
}

tb_res_image::decode_result tb_res_image::decode_into(const std::string& bytes, uint32_t type,
                                                      const target_chooser& choose)
{
    const tb_res_image_decoder* decoder = tb_res_image_decoder_of(type);
    if (!decoder)
        return decode_result::invalid;
    return decoder->decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), choose);
}

tb_res_image::tb_res_image(int32_t w, int32_t h, uint32_t fmt)
{
    if (!allocate(w, h, fmt))
        return;
    // An empty picture has no pixels to clear (and memset takes no null pointer).
    if (!pixels.empty())
        std::memset(pixels.data(), 0, pixels.size());
    valid = 1;
}

bool tb_res_image::allocate(int64_t w, int64_t h, uint32_t fmt)
{
    uint32_t bpp = bytes_per_pixel(fmt);
    // Checked before the casts below: both sides then fit 32 bits, and at most 536870911 pixels of
    // 4 bytes stay under 2 GiB. Zero sides pass and give an empty buffer.
    if (bpp == 0 || !tb_image_size_fits(w, h))
        return false;
    width = int32_t(w);
    height = int32_t(h);
    format = fmt;
    // New bytes are left unset, so whoever calls this must write them all.
    pixels.resize(size_t(w) * size_t(h) * bpp);
    return true;
}

uint32_t tb_res_image::bytes_per_pixel(uint32_t fmt)
{
    static const uint32_t sizes[] = {3, 3, 4, 4, 1, 1, 2, 2};
    return fmt < 8 ? sizes[fmt] : 0;
}

uint32_t tb_res_image::image_type(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return tb_image_none;
    const std::string ext = name.substr(dot);
    for (const tb_res_image_decoder& decoder : tb_res_image_decoders())
        for (std::string_view known : decoder.extensions)
            if (tb_same_folded(ext, known))
                return decoder.type;
    return tb_image_none;
}

uint32_t tb_res_image::pack_colour(uint32_t format, uint8_t r, uint8_t g, uint8_t b)
{
    // The masks drop low bits that would spill into the next field: 255, 128, 64 in 5-6-5 is 63488
    // + 1024 + 8 = 64520.
    switch (format) {
    case tb_format_rgb:
    case tb_format_rgba:
        return r + g * 256u + b * 65536u;
    case tb_format_bgr:
    case tb_format_bgra:
        return b + g * 256u + r * 65536u;
    case tb_format_565:
        return (r & 0xF8u) * 256u + (g & 0xFCu) * 8u + b / 8u;
    case tb_format_555:
        return (r & 0xF8u) * 128u + (g & 0xF8u) * 4u + b / 8u;
    default:
        return 0;
    }
}

std::unique_ptr<tb_res_image> tb_res_image::convert(uint32_t target) const
{
    std::unique_ptr<tb_res_image> out(new tb_res_image());
    // The caller gets an invalid image here, not null.
    if (!out->allocate(width, height, target))
        return out;
    out->valid = 1;
    size_t count = size_t(width) * size_t(height);
    // Only red, green, blue pixels are widened; anything else converts to a zero image.
    bool source_ok = format == tb_format_rgb && pixels.size() == count * 3;
    // Null for the one-byte formats, which therefore come out all zero.
    tb_pixel_rows::converter fill = tb_pixel_rows::into_format(tb_pixel_rows::order::rgb, target);
    if (source_ok && fill)
        fill(pixels.data(), out->pixels.data(), count);
    else
        std::memset(out->pixels.data(), 0, out->pixels.size());
    return out;
}
