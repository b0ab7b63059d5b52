// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mask screen: six masks on one picture. A mask lights up under the pointer; pressing it
// shows its text in the shared panel, where it stays until another mask is pressed.
// build_mask_screen (screen_map.h) makes it.
#include "player/tbd_node.h"

class screen_mask : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;
};
