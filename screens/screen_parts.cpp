// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_parts.h"

#include "player/tbd_button_builders.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_movienode.h"
#include "player/tbd_texnode.h"

// Holds the building steps shared by the screens, from reading a config.ini to assembling whole
// movie and plain screens. A builder reads the config first, then passes it to the helpers, which
// add nodes under a given parent and place them by key. Helpers that set relative paths move the
// build cursor to the parent for their own duration. The movie and plain screen builders instead
// start from wherever the build cursor stands.
std::optional<tbd_config> read_screen_config(tbd_engine* engine, const std::string& file_name)
{
    std::string text;
    if (!engine->read_file(file_name, text))
        return std::nullopt;
    return tbd_config(text);
}

void add_background(tbd_node& parent, const std::string& file_name)
{
    // The image names its texture by a relative path, so the build cursor must be on the parent
    // here.
    tbd_build_cursor here(parent.engine(), &parent);
    parent.add<tbd_texnode>("background.tex").load(file_name);
    parent.add<tbd_imagenode>("background.img").set_texture("background.tex");
}

void place(tbd_visnode* node, const tbd_config& config, const std::string& pos_key)
{
    // Left unset on purpose: the values are used only when get_pos reports success, otherwise the
    // node keeps its position.
    float pos[2];
    if (config.get_pos(pos_key, pos))
        node->position = {pos[0], pos[1]};
}

void place_box(tbd_selectionnode* node, const tbd_config& config, const std::string& box_key)
{
    float box[4];
    if (config.get_box(box_key, box))
        node->box = {box[0], box[1], box[2], box[3]};
}

tbd_buttonswitchnode* add_switch_button(tbd_node& parent, const tbd_config& config, const std::string& name,
                                        const std::string& key, const std::string& picture_base, screen_id target)
{
    tbd_build_cursor here(parent.engine(), &parent);
    auto button = &parent.add<tbd_buttonswitchnode>(name);
    add_image(button, "2", picture_base + ".2.bmp");
    button->set_focused_image(name + "/2.img");
    add_image(button, "3", picture_base + ".3.bmp");
    button->set_pressed_image(name + "/3.img");
    // For screen_id::none the path is empty, which leaves the button without a target.
    button->target.set_path(screen_path(target));
    place(button, config, key + "_pos");
    place_box(button, config, key + "_box");
    return button;
}

void add_mouse_link(tbd_node& parent)
{
    // Call this after adding the other children, since later children are drawn above earlier
    // ones.
    parent.add<tbd_linknode>("mouse.lnk", screen_path(screen_id::mouse));
}

void add_movie_screen(tbd_engine* engine, const screen_row& row, const std::string& file_name)
{
    auto& movie = engine->build_cursor()->add<tbd_movieplayernode>(row.name);
    movie.next_screen.set_path(screen_path(row.escape));
    movie.open(file_name);
    movie.fullscreen = true;
}

// Reads the config before adding the node, so a failed read leaves no node of that name. For hc01
// the key "but_esc" gives the picture base "gfx/hc01/but_esc".
void build_plain_screen(tbd_engine* engine, const screen_row& row, std::initializer_list<plain_button> buttons)
{
    const std::string dir = screen_data_dir(row) + "/";
    std::optional<tbd_config> config = read_screen_config(engine, dir + "config.ini");
    if (!config)
        return;
    auto& screen = engine->build_cursor()->add<tbd_node>(row.name);
    add_background(screen, dir + "background.bmp");
    for (const plain_button& b : buttons)
        add_switch_button(screen, *config, b.name, b.key, dir + b.key, b.target);
    add_mouse_link(screen);
}
