/*
 * Builds the player's screens as named nodes below one root, in an order that matters. A
 * background picture is made the current screen and drawn once before the rest is built, and the
 * current screen changes again only when the last movie node exists. Nodes refer to each other by
 * name or path, such as "/screen_tm01", so a renamed node needs its references changed too.
 */
#include "screen_tree.h"

#include "mousehandnode.h"
#include "screen_datasheet.h"
#include "screen_ex01.h"
#include "screen_mask.h"
#include "screen_parts.h"
#include "screen_qi01.h"
#include "screen_tm01.h"
#include "tbd_application.h"
#include "tbd_button_builders.h"
#include "tbd_buttonnode.h"
#include "tbd_engine.h"
#include "tbd_imagenode.h"
#include "tbd_mousenode.h"
#include "tbd_movienode.h"
#include "tbd_settings.h"
#include "tbd_texnode.h"

namespace {

struct web_button {
    const char* name; // the node is name + ".url", the keys "but_" + name + "_pos" and "_box"
    const char* url;
};

// The order counts, because a button with missing keys takes the values of the entry before it.
// The entry "music" gives the node "music.url", the keys "but_music_pos" and "but_music_box", and
// the picture name "gfx/ex01/but_music".
constexpr web_button web_buttons[] = {
    {"quorvane", tbd_settings::url_quorvane},
    {"music", tbd_settings::url_music},
    {"tolvek", tbd_settings::url_tolvek},
    {"keltavar", tbd_settings::url_keltavar},
};

void show_start_picture(tbd_node& parent)
{
    tbd_engine* engine = parent.engine();
    tbd_build_cursor here(engine, &parent);
    parent.add<tbd_texnode>("start.tex").load("gfx/start/background.bmp");
    parent.add<tbd_imagenode>("start.img").set_texture("start.tex");
    // The image has to be the current screen before the frame is drawn, and it stays current until
    // build_screen_tree sets another.
    engine->set_screen(engine->find_node("start.img", &parent));
    engine->draw_frame();
}

void build_exit_children(tbd_node& screen, const tbd_config& config)
{
    tbd_engine* engine = screen.engine();
    tbd_build_cursor inside(engine, &screen);
    add_background(screen, "gfx/ex01/background.bmp");
    add_switch_button(screen, config, "esc.but", "but_esc", "gfx/ex01/but_esc", "/quit");
    // One position and one box for all web buttons, used whatever the getters say: a button
    // whose keys are missing takes the values of the button before it. Before any key was read
    // they hold the top-left corner and an empty box, which is never hit.
    float pos[2] = {0, 0};
    float box[4] = {0, 0, 0, 0};
    for (const web_button& w : web_buttons) {
        const std::string key = std::string("but_") + w.name;
        config.get_pos(key + "_pos", pos);
        config.get_box(key + "_box", box);
        tbd_urlnode* button = make_url_button(engine, std::string(w.name) + ".url", "gfx/ex01/" + key, w.url);
        button->position = {pos[0], pos[1]};
        button->box = {box[0], box[1], box[2], box[3]};
    }
    add_mouse_link(screen);
}

void build_exit_screen(tbd_node& parent)
{
    auto& screen = parent.add<screen_ex01>("screen_ex01");
    std::optional<tbd_config> config = read_screen_config(parent.engine(), "gfx/ex01/config.ini");
    // The screen node is already in the tree here. Without its configuration it stays there, but
    // gets no background, buttons or mouse link.
    if (!config)
        return;
    build_exit_children(screen, *config);
}

void add_movie_screen(tbd_node& parent, const std::string& name, const std::string& file_name)
{
    auto& movie = parent.add<tbd_movieplayernode>(name);
    // Every movie added here names the same next screen, whichever file it plays.
    movie.next_screen.set_path("/screen_tm01");
    movie.open(file_name);
    movie.fullscreen = true;
}

} // namespace

void build_mouse_cursor(tbd_engine* engine)
{
    auto& mouse = engine->build_cursor()->add<tbd_mousenode>("mouse");
    mouse.offset = {-3.0f, -2.0f};
    auto& hand = mouse.add<mousehandnode>("hand");
    hand.add<tbd_texnode>("hand.tex").load("gfx/cursors.bmp");
    tbd_build_cursor inside(engine, &hand);
    // The link names the texture node added to the hand above, so both names must stay equal.
    hand.texture_link.set_path("hand.tex");
}

void build_screen_tree(tbd_application& application)
{
    tbd_engine* engine = application.engine.get();
    tbd_node& top = *engine->build_cursor();
    show_start_picture(top);
    build_main_menu(application);
    build_vel_datasheet_screen(application);
    build_vel_movie_screens(application);
    build_hc01_screen(application);
    build_quiz_intro_screen(application);
    // The esc button of build_exit_children leads to "/quit", so this name and that path belong
    // together.
    top.add<tbd_quitnode>("quit");
    build_exit_screen(top);
    top.add<screen_datasheet>("screen_dsolb01", "gfx/dsolb01", true);
    top.add<screen_datasheet>("screen_dsfen01", "gfx/dsfen01", true);
    top.add<screen_mask>("screen_ms01");
    top.add<screen_qi01>("screen_qi01");
    // Of the movies added here, only this one depends on the language.
    add_movie_screen(top, "screen_rs01", application.english ? "mov_resume_english.avi" : "mov_resume_german.avi");
    add_movie_screen(top, "screen_nt01", "mov_tales.avi");
    build_mouse_cursor(engine);
    add_movie_screen(top, "screen_it01", "mov_intro.avi");
    // The lookup needs the node from the line above, so this call must stay after it. It replaces
    // the start picture as the current screen.
    engine->set_screen(engine->find_node("/screen_it01", &top));
}
