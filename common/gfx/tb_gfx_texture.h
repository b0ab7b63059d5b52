// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawable image made from an image file: decoded on first use, by the back end straight into
// its device copy, and dropped from memory once there. The back end implements the drawing.
#include "core/tb_rect.h"
#include "gfx/tb_res_image.h"

#include <cstdint>
#include <memory>

class tb_file;
class tb_server_gfx;

class tb_gfx_texture {
public:
    tb_gfx_texture(tb_server_gfx* server, tb_file* file);
    tb_gfx_texture(const tb_gfx_texture&) = delete;
    tb_gfx_texture& operator=(const tb_gfx_texture&) = delete;
    // Leaves the server's list.
    virtual ~tb_gfx_texture();

    virtual bool prepare() = 0;
    virtual bool is_prepared() = 0;
    virtual void draw_fullscreen() = 0;
    virtual uint32_t blit_rect(int32_t x, int32_t y, const tb_rect& source, bool keyed) = 0;
    virtual uint32_t blit(int32_t x, int32_t y, bool keyed) = 0;
    virtual uint32_t draw_section(float x, float y, float left, float top, float right, float bottom, bool keyed) = 0;
    virtual uint32_t draw(float x, float y, bool keyed) = 0;
    // Drops the decoded image and the file's cached bytes; the back end drops its device copy first.
    virtual void release();

    // The decoded image, reading and decoding the file when there is none.
    tb_res_image* get_image();
    // Reads the file and decodes it straight into where choose puts a picture of its size (the
    // device's memory, say), without an image of its own; true once the picture is there. Warns
    // and marks the file as get_image does; a chooser that gives no target warns for itself. The
    // size is known from then on, even when no target was given.
    bool decode_into(const tb_res_image::target_chooser& choose);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool size_known() const { return size_known_; }
    tb_file* file() const { return file_; }
    // None once the server went before the texture.
    tb_server_gfx* server() const { return server_; }

protected:
    friend class tb_server_gfx;
    void drop_image();

    tb_server_gfx* server_;
    tb_file* file_;
    std::unique_ptr<tb_res_image> image_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool size_known_ = false;
};
