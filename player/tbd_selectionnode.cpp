// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_selectionnode.h"

#include "player/tbd_engine.h"

// Tests the pointer in the node's own coordinates and reports only changes, with hovered already
// updated when on_enter or on_leave runs.
bool tbd_selectionnode::on_pointer()
{
    bool inside = box.contains(to_local(engine()->pointer));
    bool was = hovered;
    hovered = inside;
    if (inside && !was)
        on_enter();
    else if (!inside && was)
        on_leave();
    return false;
}

void tbd_selectionnode::on_enter() {}
void tbd_selectionnode::on_leave() {}
