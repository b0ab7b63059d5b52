// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What video adds to the clip framework: servers that draw onto a graphics server, and clips
// that decode into a surface of their own and copy the current frame onto the graphics
// server's drawing surface whenever they are drawn. Decoding advances only while a clip is
// drawn. Video clips load nothing: load and is_loaded are true, unload does nothing.
#include "gfx/tb_server_gfx.h"
#include "sound/tb_server_av.h"

#include <cstdint>

// A point in the graphics server's display pixels.
struct tb_pixel_point {
    int32_t x = 0;
    int32_t y = 0;
};

class tb_server_av_video : public tb_server_av {
public:
    explicit tb_server_av_video(tb_server_gfx* target) : target(target) {}
    virtual bool is_valid() = 0;

    // The graphics server the clips draw onto.
    tb_server_gfx* target;
};

class tb_avclip_video : public tb_avclip {
public:
    explicit tb_avclip_video(tb_server_av_video& server) : tb_avclip(server), video_server(server) {}

    bool load() override { return true; }
    void unload() override {}
    bool is_loaded() override { return true; }

    // The movie was opened.
    virtual bool is_valid() = 0;
    // Hidden clips are neither decoded nor drawn; visible at construction.
    virtual void set_visible(bool visible) = 0;
    // Let the frame loop run on and show whichever frame is ready, in place of waiting for the
    // next one; off at construction.
    virtual void set_async_update(bool async) = 0;
    // At the movie's own size with its top-left corner at p.
    virtual void draw_at(tb_pixel_point p) = 0;
    // Stretched into p0 (inside) to p1 (outside).
    virtual void draw_in(tb_pixel_point p0, tb_pixel_point p1) = 0;

    // In the graphics server's logical coordinates, each corner rounded to the nearest pixel.
    void draw_logical_at(tb_point position);
    void draw_logical_in(tb_point position, tb_point size);

    // A start position in seconds, at least 0 and at most three years (longer than any movie;
    // NaN is 0), so that it converts to any clock's units without overflow.
    static double start_seconds(float start);

    tb_server_av_video& video_server;
};
