#pragma once
// A character data sheet: a figure with three sensitive parts (body, mask, tool) that light up
// under the pointer and, when pressed, show their text in a shared panel, and a button back to
// the menu. The sheet of the "vel" group has six buttons to full-screen character movies.
// build_datasheet_screen and build_vel_datasheet_screen (screen_map.h) make them.
#include "tbd_node.h"

class screen_datasheet : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;
};
