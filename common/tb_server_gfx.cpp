/*
 * Maps logical coordinates to pixels through the current view rectangle, and deletes the textures
 * and fonts still listed when destroyed.
 */
#include "tb_server_gfx.h"

#include "tb_gfx_font.h"
#include "tb_gfx_texture.h"

#include <cmath>

tb_server_gfx::tb_server_gfx(int32_t width_, int32_t height_) : width(width_), height(height_)
{
    set_view({0, 0}, {1, 1});
}

tb_server_gfx::~tb_server_gfx() { release_all(); }

void tb_server_gfx::set_view(tb_point min, tb_point max)
{
    view_min = min;
    view_max = max;
    // min and max must differ on both axes.
    scale.x = float(width) / (max.x - min.x);
    scale.y = float(height) / (max.y - min.y);
}

void tb_server_gfx::release_all()
{
    // Each deletion removes its own entry from the list.
    while (!textures.empty())
        delete textures.back();
    while (!fonts.empty())
        delete fonts.back();
}

// Floor keeps rounding even below zero: -0.64 becomes -1, where a bare cast after adding 0.5 would
// give 0.
int32_t tb_server_gfx::to_pixel_x(float x) const { return int32_t(std::floor((x - view_min.x) * scale.x + 0.5f)); }

int32_t tb_server_gfx::to_pixel_y(float y) const { return int32_t(std::floor((y - view_min.y) * scale.y + 0.5f)); }
