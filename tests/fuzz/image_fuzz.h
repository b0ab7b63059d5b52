#pragma once
// Decodes arbitrary bytes as one image type and, when they decode, checks the size invariant and
// converts the picture into every format the display uses.
#include "tb_res_image.h"

#include <cstdint>
#include <string>

inline int fuzz_image(const uint8_t* data, size_t size, uint32_t type)
{
    tb_res_image image(std::string(reinterpret_cast<const char*>(data), size), type);
    if (!image.IsValid())
        return 0;
    if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 3)
        __builtin_trap();
    for (uint32_t format : {tb_format_bgr, tb_format_bgra, tb_format_565, tb_format_555}) {
        std::unique_ptr<tb_res_image> out = image.convert(format);
        if (!out->IsValid() || out->pixels.size() != image.pixels.size() / 3 * tb_res_image::bytes_per_pixel(format))
            __builtin_trap();
    }
    return 0;
}
