#pragma once
// The mask screen: six masks on one picture. A mask lights up under the pointer; pressing it
// shows its text in the shared panel, where it stays until another mask is pressed.
#include "tbd_node.h"

#include <string>

class screen_mask : public tbd_visnode {
public:
    // Builds the screen from gfx/ms01/config.ini; without the file it stays empty.
    screen_mask(tbd_engine* engine, const std::string& name);
};
