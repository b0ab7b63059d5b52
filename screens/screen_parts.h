// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces that every screen builder puts together the same way: reading the screen's
// config.ini, a background picture, the escape-style switch buttons with a focused and a pressed
// picture, placing nodes from their keys, and the link to the shared cursor.
#include "player/tbd_config.h"
#include "player/tbd_node.h"
#include "screens/screen_map.h"

#include <initializer_list>
#include <optional>
#include <string>

class tbd_engine;
class tbd_selectionnode;
class tbd_buttonswitchnode;

// The parsed file, or nothing when read_file gave up (the user ended the run from the warning).
std::optional<tbd_config> read_screen_config(tbd_engine* engine, const std::string& file_name);

// "background.tex" loading the file and "background.img" drawing it, under the parent.
void add_background(tbd_node& parent, const std::string& file_name);

// The position and box are set only when their keys read in full.
void place(tbd_visnode* node, const tbd_config& config, const std::string& pos_key);
void place_box(tbd_selectionnode* node, const tbd_config& config, const std::string& box_key);

// A switch button under the parent with the pictures "2" (focused) and "3" (pressed) from
// picture_base + ".2.bmp" and ".3.bmp", no normal picture, placed from key + "_pos" and
// key + "_box". screen_id::none makes a hot zone without action. The button's picture paths
// start at the parent.
tbd_buttonswitchnode* add_switch_button(tbd_node& parent, const tbd_config& config, const std::string& name,
                                        const std::string& key, const std::string& picture_base, screen_id target);

// "mouse.lnk" to the shared cursor, so the cursor is updated and drawn on top.
void add_mouse_link(tbd_node& parent);

// The row's full-screen movie under the build cursor; it goes on to the row's escape.
void add_movie_screen(tbd_engine* engine, const screen_row& row, const std::string& file_name);

// One switch button of a plain screen: node name, config key, and target; its pictures are
// gfx/<code>/<key>.2.bmp and .3.bmp.
struct plain_button {
    const char* name;
    const char* key;
    screen_id target;
};

// A screen of a background and switch buttons: the row's screen under the build cursor, with
// gfx/<code>/background.bmp, the buttons and the cursor link, laid out by gfx/<code>/config.ini.
// Without that file nothing is built.
void build_plain_screen(tbd_engine* engine, const screen_row& row, std::initializer_list<plain_button> buttons);
