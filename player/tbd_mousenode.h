// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows the pointer; the cursor picture is its child.
#include "player/tbd_node.h"

class tbd_mousenode : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;
    void update(float dt) override;

    // From the pointer to the node's position.
    tb_point offset;
};

// Ends the run when it becomes the current screen.
class tbd_quitnode : public tbd_node {
public:
    using tbd_node::tbd_node;
    void activate() override;
};
