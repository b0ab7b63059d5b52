// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/datasheetbut.h"

#include "player/tbd_imagenode.h"

// Pressing the button hands the stored texture path to the image node found through
// text_image_link; without such a node the press changes nothing.
datasheetbut::datasheetbut(tbd_engine* engine, const std::string& name, const std::string& text_texture)
    : tbd_buttonnode(engine, name), text_image_link(engine, "text.img"), text_texture_link(engine, text_texture)
{
}

void datasheetbut::on_pressed()
{
    if (auto panel = dynamic_cast<tbd_imagenode*>(text_image_link.resolve()))
        panel->set_texture(text_texture_link.path());
}
