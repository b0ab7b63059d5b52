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

constexpr web_button web_buttons[] = {
    {"quorvane", tbd_settings::url_quorvane},
    {"music", tbd_settings::url_music},
    {"tolvek", tbd_settings::url_tolvek},
    {"keltavar", tbd_settings::url_keltavar},
};

void show_start_picture(tbd_engine* engine)
{
    auto texture = new tbd_texnode(engine, "start.tex");
    texture->load("gfx/start/background.bmp");
    auto image = new tbd_imagenode(engine, "start.img");
    image->set_texture("start.tex");
    engine->set_screen(engine->find_node("start.img", engine->build_cursor));
    engine->draw_frame();
}

void build_exit_children(tbd_engine* engine, const tbd_config& config)
{
    add_background(engine, "gfx/ex01/background.bmp");
    add_switch_button(engine, config, "esc.but", "but_esc", "gfx/ex01/but_esc", "/quit");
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
    add_mouse_link(engine);
}

void build_exit_screen(tbd_engine* engine)
{
    auto screen = new screen_ex01(engine, "screen_ex01");
    std::optional<tbd_config> config = read_screen_config(engine, "gfx/ex01/config.ini");
    if (!config)
        return;
    engine->build_cursor = screen;
    build_exit_children(engine, *config);
    engine->build_cursor = screen->parent();
}

void add_movie_screen(tbd_engine* engine, const std::string& name, const std::string& file_name)
{
    auto movie = new tbd_movieplayernode(engine, name);
    movie->next_screen.set_path("/screen_tm01");
    movie->open(file_name);
    movie->fullscreen = true;
}

} // namespace

void build_mouse_cursor(tbd_engine* engine)
{
    auto mouse = new tbd_mousenode(engine, "mouse");
    mouse->offset = {-3.0f, -2.0f};
    engine->build_cursor = mouse;
    auto hand = new mousehandnode(engine, "hand");
    engine->build_cursor = hand;
    auto sheet = new tbd_texnode(engine, "hand.tex");
    sheet->load("gfx/cursors.bmp");
    hand->texture_link.set_path("hand.tex");
    engine->build_cursor = engine->build_cursor->parent();
    engine->build_cursor = engine->build_cursor->parent();
}

void build_screen_tree(tbd_application& application)
{
    tbd_engine* engine = application.engine.get();
    show_start_picture(engine);
    build_main_menu(application);
    build_vel_datasheet_screen(application);
    build_vel_movie_screens(application);
    build_hc01_screen(application);
    build_quiz_intro_screen(application);
    new tbd_quitnode(engine, "quit");
    build_exit_screen(engine);
    new screen_datasheet(engine, "screen_dsolb01", "gfx/dsolb01", true);
    new screen_datasheet(engine, "screen_dsfen01", "gfx/dsfen01", true);
    new screen_mask(engine, "screen_ms01");
    new screen_qi01(engine, "screen_qi01");
    add_movie_screen(engine, "screen_rs01", application.english ? "mov_resume_english.avi" : "mov_resume_german.avi");
    add_movie_screen(engine, "screen_nt01", "mov_tales.avi");
    build_mouse_cursor(engine);
    add_movie_screen(engine, "screen_it01", "mov_intro.avi");
    engine->set_screen(engine->find_node("/screen_it01", engine->build_cursor));
}
