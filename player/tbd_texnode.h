// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds one picture, loaded once; image nodes draw it by path.
#include "player/tbd_node.h"

#include <memory>

#include "gfx/tb_gfx_texture.h"

class tbd_texnode : public tbd_node {
public:
    using tbd_node::tbd_node;
    ~tbd_texnode() override;

    // The texture exists even when its file is missing; it reads nothing until first drawn.
    void load(const std::string& file_name);

    std::unique_ptr<tb_gfx_texture> texture;
};
