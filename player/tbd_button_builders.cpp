// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_button_builders.h"

#include "player/tbd_buttonnode.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_texnode.h"

namespace {

// Texture name + ".tex" loading the file and image name + ".img" on it, under the parent.
tbd_imagenode* add_picture(tbd_node& parent, const std::string& name, const std::string& file_name, bool transparent)
{
    // Makes the parent the build cursor, so that the texture path below is taken inside it, where
    // the .tex node is. With the name focused and the file go.2.bmp, focused.tex loads go.2.bmp
    // and focused.img shows it.
    tbd_build_cursor here(parent.engine(), &parent);
    parent.add<tbd_texnode>(name + ".tex").load(file_name);
    auto& img = parent.add<tbd_imagenode>(name + ".img");
    img.set_texture(name + ".tex");
    img.transparent = transparent;
    return &img;
}

// The button under the build cursor; its own paths are then taken inside it.
tbd_urlnode& begin_url_button(tbd_engine* engine, const std::string& name, const std::string& url)
{
    auto& button = engine->build_cursor()->add<tbd_urlnode>(name);
    button.url = url;
    // A 10 by 10 box whatever the size of the pictures; a caller that wants another hot area sets
    // box on the returned button.
    button.box = {0, 0, 10, 10};
    return button;
}

} // namespace

tbd_imagenode* add_image(tbd_node* button, const std::string& name, const std::string& file_name)
{
    return add_picture(*button, name, file_name, false);
}

tbd_urlnode* make_url_button(tbd_engine* engine, const std::string& name, const std::string& base,
                             const std::string& url)
{
    tbd_urlnode& button = begin_url_button(engine, name, url);
    // Comes before the image paths are set, so that focused.img and pressed.img name children of
    // this button.
    tbd_build_cursor inside(engine, &button);
    button.set_focused_image("focused.img");
    add_picture(button, "focused", base + ".2.bmp", true);
    button.set_pressed_image("pressed.img");
    add_picture(button, "pressed", base + ".3.bmp", true);
    return &button;
}

tbd_urlnode* make_url_button_normal(tbd_engine* engine, const std::string& name, const std::string& base,
                                    const std::string& url)
{
    tbd_urlnode& button = begin_url_button(engine, name, url);
    tbd_build_cursor inside(engine, &button);
    button.set_normal_image("normal.img");
    add_picture(button, "normal", base + ".1.bmp", true);
    button.set_focused_image("focused.img");
    // Pressed and focused share one image node, so no ".3.bmp" file is loaded. This works because
    // tbd_buttonnode::update disables all the pictures before it enables the one for the state.
    button.set_pressed_image("focused.img");
    add_picture(button, "focused", base + ".2.bmp", true);
    return &button;
}
