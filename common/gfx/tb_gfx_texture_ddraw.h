// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A texture as one off-screen surface holding the image in the display's pixel format, with
// magenta as its source colour key. A lost surface is restored and filled again from the file.
#include "gfx/tb_gfx_texture.h"

#include <memory>

class dd_surface;
struct dd_surface_desc;
class tb_server_gfx_ddraw;

class tb_gfx_texture_ddraw : public tb_gfx_texture {
public:
    tb_gfx_texture_ddraw(tb_server_gfx_ddraw* server, tb_file* file);
    ~tb_gfx_texture_ddraw() override;

    bool prepare() override;
    bool is_prepared() override;
    void draw_fullscreen() override;
    uint32_t blit_rect(int32_t x, int32_t y, const tb_rect& source, bool keyed) override;
    uint32_t blit(int32_t x, int32_t y, bool keyed) override;
    uint32_t draw_section(float x, float y, float left, float top, float right, float bottom, bool keyed) override;
    uint32_t draw(float x, float y, bool keyed) override;
    void release() override;

    dd_surface* surface() const { return surface_.get(); }

private:
    void restore_if_lost();
    bool create_surface();
    // Locks the whole surface and finds the image format of its pixels; false, unlocked and with
    // the warning, when either fails.
    bool lock(dd_surface_desc& desc, uint32_t& format);
    void drop_surface();

    tb_server_gfx_ddraw* ddraw_;
    bool uploaded_ = false;
    std::shared_ptr<dd_surface> surface_;
};
