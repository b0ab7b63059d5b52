// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes arbitrary bytes as one image type and, when they decode, checks the size invariant and
// converts the picture into every format the display uses, with every instruction-set level the
// processor has: each level must give the plain loops' bytes, and decoding straight into the
// format the bytes of decoding and then converting. The type's own decoder, called directly,
// must give what the picture got through the table of decoders.
#include "gfx/tb_pixel_rows.h"
#include "gfx/tb_res_image.h"
#include "gfx/tb_res_image_decoder.h"

#include <cstdint>
#include <string>

inline void fuzz_require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The decoder's own entry point into a picture it sizes, which stays invalid unless the whole
// picture came out.
inline tb_res_image fuzz_decode_directly(const uint8_t* data, size_t size, tb_res_image_decode decode)
{
    tb_res_image out(-1, -1, tb_format_rgb);
    const auto result = decode(data, size, [&](int32_t w, int32_t h) -> std::optional<tb_pixel_target> {
        out = tb_res_image(w, h, tb_format_rgb);
        if (!out.IsValid())
            return std::nullopt;
        return tb_pixel_target{out.pixels.data(), ptrdiff_t(w) * 3, tb_format_rgb};
    });
    if (result != tb_res_image::decode_result::done)
        out = tb_res_image(-1, -1, tb_format_rgb);
    return out;
}

inline int fuzz_image(const uint8_t* data, size_t size, uint32_t type, tb_res_image_decode decode)
{
    using tb_pixel_rows::level;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const level best = tb_pixel_rows::best_level();
    tb_pixel_rows::set_level(level::plain);
    tb_res_image plain(bytes, type);
    if (plain.IsValid())
        fuzz_require(plain.pixels.size() == size_t(plain.width) * size_t(plain.height) * 3);
    const tb_res_image direct = fuzz_decode_directly(data, size, decode);
    fuzz_require(direct.IsValid() == plain.IsValid() && direct.pixels == plain.pixels);
    for (int l = int(level::plain); l <= int(best); ++l) {
        tb_pixel_rows::set_level(level(l));
        tb_res_image image(bytes, type);
        fuzz_require(image.IsValid() == plain.IsValid() && image.pixels == plain.pixels);
        if (!image.IsValid())
            continue;
        for (uint32_t format : {tb_format_bgr, tb_format_bgra, tb_format_565, tb_format_555}) {
            tb_pixel_rows::set_level(level::plain);
            std::unique_ptr<tb_res_image> expected = image.convert(format);
            tb_pixel_rows::set_level(level(l));
            std::unique_ptr<tb_res_image> out = image.convert(format);
            fuzz_require(out->IsValid() && out->pixels == expected->pixels &&
                         out->pixels.size() == image.pixels.size() / 3 * tb_res_image::bytes_per_pixel(format));
            tb_res_image direct(bytes, type, format);
            fuzz_require(direct.IsValid() && direct.pixels == expected->pixels);
        }
    }
    tb_pixel_rows::set_level(best);
    return 0;
}
