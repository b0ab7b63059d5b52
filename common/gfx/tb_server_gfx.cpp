// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_server_gfx.h"

#include "gfx/tb_gfx_font.h"
#include "gfx/tb_gfx_texture.h"

#include "core/tb_log.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>

// Maps logical coordinates to pixels and cuts loose any texture or font still listed when the
// server ends. The constructor sets a view of the unit square; set_view derives one factor per
// axis, which the two to_pixel methods apply.
tb_server_gfx::tb_server_gfx(int32_t width_, int32_t height_) : width(width_), height(height_)
{
    set_view({0, 0}, {1, 1});
}

tb_server_gfx::~tb_server_gfx()
{
    release_textures();
}

void tb_server_gfx::set_view(tb_point min, tb_point max)
{
    view_min = min;
    view_max = max;
    // Uses the size as it is now, so a later change of width or height needs a new set_view. At
    // width 800 and a view from 0 to 1, x = 0.5 becomes pixel 400.
    scale.x = float(width) / (max.x - min.x);
    scale.y = float(height) / (max.y - min.y);
}

void tb_server_gfx::release_textures()
{
    assert(fonts.empty() && textures.empty() && "a texture or font outlives its graphics server");
    if (fonts.empty() && textures.empty())
        return;
    TB_LOG_ERROR("tb_server_gfx, " + std::to_string(textures.size()) + " textures and " + std::to_string(fonts.size()) +
                 " fonts outlive their server");
    std::vector<tb_gfx_font*> left_fonts;
    // Emptied before the walk, so the destructor's second call finds nothing left.
    left_fonts.swap(fonts);
    for (tb_gfx_font* font : left_fonts)
        font->server_ = nullptr;
    std::vector<tb_gfx_texture*> left_textures;
    left_textures.swap(textures);
    for (tb_gfx_texture* texture : left_textures) {
        texture->release();
        texture->server_ = nullptr;
    }
}

namespace {

// floor(v + 0.5), kept inside 32 bits: a point that far off lands off the drawing area anyway.
int32_t round_to_pixel(float v)
{
    const float p = std::floor(v + 0.5f);
    // Negated so that NaN, which fails every comparison, comes in here too and gives 0.
    if (!(p > -2147483648.0f))
        return p == p ? INT32_MIN : 0;
    // Converting a float of 2^31 or more to int32_t is undefined, so it is capped first.
    if (p >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(p);
}

} // namespace

int32_t tb_server_gfx::to_pixel_x(float x) const
{
    return round_to_pixel((x - view_min.x) * scale.x);
}

int32_t tb_server_gfx::to_pixel_y(float y) const
{
    return round_to_pixel((y - view_min.y) * scale.y);
}
