// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the texture of a tbd_texnode found by path, at the node's position.
#include "player/tbd_node.h"

class tbd_imagenode : public tbd_visnode {
public:
    tbd_imagenode(tbd_engine* engine, const std::string& name);

    // A relative path is taken against the build cursor now.
    void set_texture(const std::string& path) { texture_ref.set_path(path); }
    void draw(tb_point at) override;

    tbd_noderef texture_ref;
    // Leave out the pixels of the key colour.
    bool transparent = false;
};
