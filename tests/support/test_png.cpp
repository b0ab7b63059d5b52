// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_png.h"

#include <png.h>

#include <cstring>

// Decodes a PNG through libpng's simplified interface to three bytes per pixel and packs each
// pixel into one number; out is touched only once both read steps have succeeded.
bool read_png(const std::string& path, png_picture& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set between the two read steps: PNG_IMAGE_SIZE and the conversion both depend on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    return true;
}
