#pragma once
// Decodes arbitrary bytes as one image type and, when they decode, checks the size invariant and
// converts the picture into every format the display uses, with every instruction-set level the
// processor has: each level must give the plain loops' bytes, and decoding straight into the
// format the bytes of decoding and then converting.
#include "tb_pixel_rows.h"
#include "tb_res_image.h"

#include <cstdint>
#include <string>

inline void fuzz_require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

inline int fuzz_image(const uint8_t* data, size_t size, uint32_t type)
{
    using tb_pixel_rows::level;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const level best = tb_pixel_rows::best_level();
    tb_pixel_rows::set_level(level::plain);
    tb_res_image plain(bytes, type);
    if (plain.IsValid())
        fuzz_require(plain.pixels.size() == size_t(plain.width) * size_t(plain.height) * 3);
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
