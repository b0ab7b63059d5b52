#include "screen_datasheet.h"

#include "datasheetbut.h"
#include "screen_parts.h"
#include "tbd_application.h"
#include "tbd_button_builders.h"
#include "tbd_engine.h"
#include "tbd_imagenode.h"
#include "tbd_movienode.h"
#include "tbd_texnode.h"

namespace {

struct sheet_part {
    const char* name; // "body": button "vel_body.but", text "text_body.tex", box "img_body_box"
    bool is_mask;
};

constexpr sheet_part sheet_parts[] = {{"body", false}, {"mask", true}, {"tool", false}};

// The six character movies of the vel sheet, for screen_vel01 to screen_vel06.
constexpr const char* vel_movies[] = {"mov_ixtarn.avi", "mov_sulvat.avi", "mov_brennik.avi",
                                      "mov_quasto.avi", "mov_morvel.avi", "mov_zendri.avi"};

void build_sheet(tbd_node& sheet, const tbd_config& config, const std::string& dir, bool with_mask)
{
    tbd_build_cursor inside(sheet.engine(), &sheet);
    add_background(sheet, dir + "/background.bmp");
    for (const sheet_part& part : sheet_parts) {
        if (part.is_mask && !with_mask)
            continue;
        const std::string base = std::string("vel_") + part.name;
        auto button = &sheet.add<datasheetbut>(base + ".but", std::string("text_") + part.name + ".tex");
        place(button, config, "img_vel_pos");
        place_box(button, config, std::string("img_") + part.name + "_box");
        tbd_imagenode* highlight = add_image(button, base, dir + "/img_" + base + ".bmp");
        button->set_focused_image(base + ".but/" + base + ".img");
        button->set_pressed_image(base + ".but/" + base + ".img");
        highlight->transparent = true;
    }
    for (const sheet_part& part : sheet_parts) {
        if (part.is_mask && !with_mask)
            continue;
        sheet.add<tbd_texnode>(std::string("text_") + part.name + ".tex").load(dir + "/img_text_" + part.name + ".bmp");
    }
    place(&sheet.add<tbd_imagenode>("text.img"), config, "img_text_pos");
    add_switch_button(sheet, config, "esc.but", "but_esc", dir + "/but_esc", "/screen_tm01");
    add_mouse_link(sheet);
}

} // namespace

screen_datasheet::screen_datasheet(tbd_engine* engine, const std::string& name, const std::string& directory,
                                   bool with_mask)
    : tbd_visnode(engine, name)
{
    std::optional<tbd_config> config = read_screen_config(engine, directory + "/config.ini");
    if (config)
        build_sheet(*this, *config, directory, with_mask);
}

void build_vel_datasheet_screen(tbd_application& application)
{
    tbd_engine* engine = application.engine.get();
    auto sheet = &engine->build_cursor()->add<screen_datasheet>("screen_dsvel01", "gfx/dsvel01", true);
    if (std::optional<tbd_config> config = read_screen_config(engine, "gfx/dsvel01/config.ini")) {
        for (int n = 1; n <= 6; ++n) {
            const std::string digit = std::to_string(n);
            add_switch_button(*sheet, *config, "movie" + digit + ".but", "but_movie" + digit,
                              "gfx/dsvel01/but_movie" + digit, "/screen_vel0" + digit);
        }
        // The cursor is drawn after, above, the movie buttons.
        if (tbd_node* link = engine->find_node("mouse.lnk", sheet))
            link->move_to_back();
    }
}

void build_vel_movie_screens(tbd_application& application)
{
    tbd_engine* engine = application.engine.get();
    for (int n = 1; n <= 6; ++n) {
        auto movie = &engine->build_cursor()->add<tbd_movieplayernode>("screen_vel0" + std::to_string(n));
        movie->next_screen.set_path("/screen_dsvel01");
        movie->open(vel_movies[n - 1]);
        movie->fullscreen = true;
    }
}
