// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit screen's own behaviour: a hidden sequence of two letter keys and then a click on
// free space leads to the hidden screen. build_exit_screen (screen_map.h) makes it.
#include "player/tbd_node.h"

class screen_ex01 : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;

    bool on_press(int code) override;
    // Every visit starts the sequence afresh.
    void activate() override;
    // Once both hidden keys were pressed, a spot of free space, the first in reading order that
    // no button covers: the click that opens the hidden screen.
    void focus_boxes(tb_point at, std::vector<tbd_box>& out) const override;

    // 0 nothing yet, 1 the first hidden key, 2 the first and then the second hidden key.
    int hidden_step = 0;
};
