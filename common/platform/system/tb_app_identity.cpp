// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_app_identity.h"

#include <png.h>

// Decodes the PNG linked into the program with libpng's simplified API, changing the caller's icon
// only once the whole decode has succeeded.
extern const unsigned char tb_app_icon_png[];
extern const unsigned int tb_app_icon_png_size;

bool tb_read_app_icon(tb_app_icon& icon)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, tb_app_icon_png, tb_app_icon_png_size))
        return false;
    // Must be set before PNG_IMAGE_SIZE, which then counts four bytes a pixel: 48 by 48 gives
    // 9216.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    icon.width = int(image.width);
    icon.height = int(image.height);
    icon.rgba = std::move(rgba);
    return true;
}
