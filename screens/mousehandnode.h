// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand that every screen shows as the mouse cursor: it rests on the first cell of the cursor
// sheet and, while the pointer is over a button, cycles through the first ten cells of the
// sheet's top row, one every 0.07 seconds.
#include "player/tbd_node.h"

class mousehandnode : public tbd_visnode {
public:
    mousehandnode(tbd_engine* engine, const std::string& name);

    void update(float dt) override;
    // While the hand is over a button it cycles through its cells.
    bool needs_every_frame() override;
    void draw(tb_point at) override;

    // The tbd_texnode with the cursor sheet: 24 columns by 8 rows of cells.
    tbd_noderef texture_link;
    // Seconds since the pointer came over a button.
    float hover_time = 0;
};
