// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_imagenode.h"

#include "gfx/tb_gfx_texture.h"
#include "player/tbd_texnode.h"

// Draws the texture of the node its path resolves to; with no such node, another type or no
// texture, it draws nothing.
tbd_imagenode::tbd_imagenode(tbd_engine* engine, const std::string& name)
    : tbd_visnode(engine, name), texture_ref(engine, "")
{
}

void tbd_imagenode::draw(tb_point at)
{
    auto tex = dynamic_cast<tbd_texnode*>(texture_ref.resolve());
    if (tex && tex->texture)
        tex->texture->draw(at.x, at.y, transparent);
}
