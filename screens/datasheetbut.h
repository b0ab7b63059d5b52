// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sensitive part of a figure on a data sheet, or a mask of the mask screen: pressing it shows
// its text picture in the screen's text panel, where it stays until another one is pressed.
#include "player/tbd_buttonnode.h"

#include <string>

class datasheetbut : public tbd_buttonnode {
public:
    // Both links are relative to the build cursor (the screen) and may name nodes made later.
    datasheetbut(tbd_engine* engine, const std::string& name, const std::string& text_texture);
    void on_pressed() override;

    tbd_noderef text_image_link;
    tbd_noderef text_texture_link;
};
