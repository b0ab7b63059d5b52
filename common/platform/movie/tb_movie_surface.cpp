// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/tb_movie_surface.h"

#include <algorithm>

// Locks the display surface for one frame and describes the part of it that the frame may cover.
// The region is cut at right and bottom; a negative left or top, or an empty cut, leaves data and
// size at their defaults but still returns true. unlock uses the surface unchecked, so it belongs
// only after a successful lock.
bool tb_movie_surface::lock(tb_pixels& out)
{
    dd_surface_desc desc;
    if (!surface_ || surface_->lock(desc, DDLOCK_WAIT) != DD_OK)
        return false;
    const int32_t right = std::min<int32_t>(region_.right, int32_t(desc.width));
    const int32_t bottom = std::min<int32_t>(region_.bottom, int32_t(desc.height));
    const uint32_t bytes = desc.pixel_format.rgb_bit_count / 8;
    out = tb_pixels{};
    if (region_.left >= 0 && region_.top >= 0 && right > region_.left && bottom > region_.top) {
        out.data =
            static_cast<uint8_t*>(desc.surface) + int64_t(region_.top) * desc.pitch + int64_t(region_.left) * bytes;
        out.width = right - region_.left;
        out.height = bottom - region_.top;
    }
    out.pitch = desc.pitch;
    out.bits = desc.pixel_format.rgb_bit_count;
    out.red_mask = desc.pixel_format.r_bit_mask;
    out.green_mask = desc.pixel_format.g_bit_mask;
    out.blue_mask = desc.pixel_format.b_bit_mask;
    return true;
}

void tb_movie_surface::unlock()
{
    surface_->unlock();
}
