// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main menu: a picture wider than the screen that scrolls when the pointer nears the left or
// right edge, hot zones painted into it, one movie that loops and a pool of movies started one
// at a time after random pauses, and an ambient sound that loops while the menu is shown.
#include "player/tbd_node.h"
#include "screens/screen_map.h"

#include <string>
#include <vector>

class tbd_config;
class tbd_movienode;
class tbd_soundnode;

// A hot zone of the picture: the button name + ".but", its keys name + "_pos" and "_box".
struct main_menu_button {
    const char* name;
    screen_id target;
};

// The hot zones, in creation order; "but_sp01" shows the hand but leads nowhere.
inline constexpr main_menu_button main_menu_buttons[] = {
    {"but_ex01", screen_id::ex01},       {"but_rs01", screen_id::rs01}, {"but_dsvel01", screen_id::dsvel01},
    {"but_qi01", screen_id::qi02},       {"but_sp01", screen_id::none}, {"but_dsfen01", screen_id::dsfen01},
    {"but_dsolb01", screen_id::dsolb01}, {"but_ms01", screen_id::ms01}, {"but_nt01", screen_id::nt01},
};

class screen_tm01 : public tbd_visnode {
public:
    screen_tm01(tbd_engine* engine, const std::string& name, int screen_width, int screen_height);
    ~screen_tm01() override;

    // Its children, from gfx/tm01/config.ini (build_main_menu reads it).
    void build(const tbd_config& config);

    void update(float dt) override;
    // Always: the pause between its small movies counts frame time, and so does edge scrolling.
    bool needs_every_frame() override;
    bool on_pointer() override;
    // A finger drags the picture along, within its ends.
    bool on_drag(tb_point by) override;
    void activate() override;
    void deactivate() override;

    // Pixels per second; positive shows more of the picture's left part.
    float scroll_speed = 0;
    int screen_width;
    int screen_height;
    // Without the key the picture is taken as wide as the screen, so nothing scrolls.
    int super_width;
    int edge_width;
    int max_scroll_speed;
    std::vector<tbd_movienode*> playing_movies;
    std::vector<tbd_movienode*> idle_movies;
    std::vector<tbd_movienode*> looping_movies;
    float movie_pause = 5.0f;
    tbd_soundnode* ambient_sound = nullptr;

private:
    void scroll(float dt);
    void pick_movies(float dt);
};
