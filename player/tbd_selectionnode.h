// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sensitive rectangle that knows whether the pointer is inside it.
#include "player/tbd_node.h"

class tbd_selectionnode : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;

    // Never handles the pointer, so every node of the screen sees it.
    bool on_pointer() override;
    virtual void on_enter();
    virtual void on_leave();

    tbd_box box;
    bool hovered = false;
};
