// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphics server: one drawing target in logical coordinates, the window state, and the
// factory and list of textures. Whoever asked for a texture or made a font owns it; the server
// only lists them, and each must go before the server. One still listed then is a bug that
// builds with assertions stop on; other builds drop its device copy and cut it loose, so that
// its own end later touches nothing of the server's. The back end derives from it.
#include "core/tb_point.h"
#include "core/tb_rect.h"

#include <cstdint>
#include <memory>
#include <vector>

class tb_file;
class tb_gfx_texture;
class tb_gfx_font;

class tb_server_gfx {
public:
    tb_server_gfx(int32_t width, int32_t height);
    tb_server_gfx(const tb_server_gfx&) = delete;
    tb_server_gfx& operator=(const tb_server_gfx&) = delete;
    // A back end calls release_textures() in its own destructor, before its device objects go.
    virtual ~tb_server_gfx();

    virtual bool is_valid() = 0;
    virtual void pump_messages() = 0;
    // Sleeps until the window has a message, unless one came since the last call; true if it
    // slept. A back end without a window to wait on returns false at once.
    virtual bool wait_messages() { return false; }
    virtual bool is_running() = 0;
    virtual bool is_inactive() = 0;
    virtual void present() = 0;
    virtual uint32_t wait_idle() = 0;
    virtual void clear(uint32_t colour) = 0;
    // Fills a rectangle of the drawing target's pixels, which must lie inside it; 0 and
    // 0xFFFFFFFF are black and white in every pixel format.
    virtual void fill_rect(const tb_rect& rect, uint32_t colour) = 0;
    virtual std::unique_ptr<tb_gfx_texture> create_texture(tb_file* file) = 0;
    virtual bool hides_cursor() = 0;
    virtual void set_double_buffer(bool on) = 0;

    void set_view(tb_point min, tb_point max);
    // pixel = floor((logical - min) * scale + 0.5), x and y alike.
    int32_t to_pixel_x(float x) const;
    int32_t to_pixel_y(float y) const;

    int32_t width;
    int32_t height;
    tb_point view_min;
    tb_point view_max;
    tb_point scale;
    // Listed by the textures and fonts themselves, from their making to their end.
    std::vector<tb_gfx_texture*> textures;
    std::vector<tb_gfx_font*> fonts;

protected:
    // Checks that no font or texture is left, and cuts loose any that is.
    void release_textures();
};
