// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A movie sample's surface: a rectangle of a surface of our surface layer, locked for each frame.
#include "core/tb_rect.h"
#include "platform/display/dd_display.h"
#include "platform/movie/tb_movie_stream.h"

class tb_movie_surface : public tb_movie_target {
public:
    // The frames go into region of surface (cut to the surface); the surface is not owned.
    tb_movie_surface(dd_surface* surface, const tb_rect& region) : surface_(surface), region_(region) {}

    bool lock(tb_pixels& out) override;
    void unlock() override;

private:
    dd_surface* surface_;
    tb_rect region_;
};
