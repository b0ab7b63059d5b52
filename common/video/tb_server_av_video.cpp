// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/tb_server_av_video.h"

#include <algorithm>

void tb_avclip_video::draw_logical_at(tb_point position)
{
    const tb_server_gfx& gfx = *video_server.target;
    draw_at({gfx.to_pixel_x(position.x), gfx.to_pixel_y(position.y)});
}

void tb_avclip_video::draw_logical_in(tb_point position, tb_point size)
{
    const tb_server_gfx& gfx = *video_server.target;
    // Converting the summed corner, not the size, keeps clips that meet logically meeting in
    // pixels.
    draw_in({gfx.to_pixel_x(position.x), gfx.to_pixel_y(position.y)},
            {gfx.to_pixel_x(position.x + size.x), gfx.to_pixel_y(position.y + size.y)});
}

double tb_avclip_video::start_seconds(float start)
{
    // Scaled by 10000000 in tb_avclip_video_dshow::play, this gives 1e15, which fits int64_t.
    constexpr double longest = 1e8;
    // Negated so that NaN, which compares false, also returns 0.
    if (!(start > 0))
        return 0;
    return std::min(double(start), longest);
}
