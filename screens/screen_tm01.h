#pragma once
// The main menu: a picture wider than the screen that scrolls when the pointer nears the left or
// right edge, hot zones painted into it, one movie that loops and a pool of movies started one
// at a time after random pauses, and an ambient sound that loops while the menu is shown.
#include "tbd_node.h"

#include <string>
#include <vector>

class tbd_application;
class tbd_movienode;
class tbd_soundnode;

class screen_tm01 : public tbd_visnode {
public:
    // Builds its children from gfx/tm01/config.ini; without the file it stays empty.
    screen_tm01(tbd_engine* engine, const std::string& name, int screen_width, int screen_height);
    ~screen_tm01() override;

    void update(float dt) override;
    bool on_pointer() override;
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
    void build(const std::string& config_text);
    void scroll(float dt);
    void pick_movies(float dt);
};

// "screen_tm01" under the build cursor with the picture "superbitmap" and the cursor link.
void build_main_menu(tbd_application& application);
