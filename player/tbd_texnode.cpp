// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_texnode.h"

#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx.h"
#include "interface/tb_interface.h"
#include "player/tbd_engine.h"

// Opens a picture through the platform's file system and makes a texture of it, letting go of the
// previous texture first.
tbd_texnode::~tbd_texnode() = default;

void tbd_texnode::load(const std::string& file_name)
{
    texture.reset();
    tb_interface& platform = *engine()->interface;
    texture = platform.gfx()->create_texture(platform.filesystem().open(file_name));
}
