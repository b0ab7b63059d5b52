// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_mousenode.h"

#include "player/tbd_engine.h"

// Puts a node at the pointer plus an offset on each update; another node ends the run when
// activated.
void tbd_mousenode::update(float)
{
    position.x = engine()->pointer.x + offset.x;
    position.y = engine()->pointer.y + offset.y;
}

void tbd_quitnode::activate()
{
    engine()->running = false;
}
