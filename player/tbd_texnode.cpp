/*
 * Creates a texture from a file through the engine's interface, letting go of the former one
 * before the new one is made.
 */
#include "tbd_texnode.h"

#include "tb_gfx_texture.h"
#include "tb_interface.h"
#include "tb_server_gfx.h"
#include "tbd_engine.h"

tbd_texnode::~tbd_texnode() = default;

void tbd_texnode::load(const std::string& file_name)
{
    texture.reset();
    tb_interface& platform = *engine()->interface;
    texture = platform.gfx()->create_texture(platform.filesystem().open(file_name));
}
