// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_datasheet.h"

#include "player/tbd_application.h"
#include "player/tbd_button_builders.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_movienode.h"
#include "player/tbd_texnode.h"
#include "screens/datasheetbut.h"
#include "screens/screen_parts.h"

namespace {

// The parts of every figure: "body" makes the button "vel_body.but", the text "text_body.tex"
// and the box key "img_body_box".
constexpr const char* sheet_parts[] = {"body", "mask", "tool"};

// Lays out one figure in drawing order: background, part buttons, text textures, the panel
// "text.img", the escape button and last the cursor link. The buttons get the names of the text
// textures before those textures exist, so the names must match in both loops.
void build_sheet(tbd_node& sheet, const tbd_config& config, const std::string& dir, screen_id escape)
{
    // The picture paths set below start at the sheet, so the build cursor has to stand on it until
    // they are all set.
    tbd_build_cursor inside(sheet.engine(), &sheet);
    add_background(sheet, dir + "/background.bmp");
    for (const char* part : sheet_parts) {
        // For "body" the base is "vel_body": the button is "vel_body.but" and its picture dir +
        // "/img_vel_body.bmp", while the box key leaves out "vel_" and reads "img_body_box".
        const std::string base = std::string("vel_") + part;
        auto button = &sheet.add<datasheetbut>(base + ".but", std::string("text_") + part + ".tex");
        // The three buttons share one position key; only the box key differs from part to part.
        place(button, config, "img_vel_pos");
        place_box(button, config, std::string("img_") + part + "_box");
        tbd_imagenode* highlight = add_image(button, base, dir + "/img_" + base + ".bmp");
        button->set_focused_image(base + ".but/" + base + ".img");
        button->set_pressed_image(base + ".but/" + base + ".img");
        highlight->transparent = true;
    }
    for (const char* part : sheet_parts)
        sheet.add<tbd_texnode>(std::string("text_") + part + ".tex").load(dir + "/img_text_" + part + ".bmp");
    // The panel gets a position but no texture here.
    place(&sheet.add<tbd_imagenode>("text.img"), config, "img_text_pos");
    add_switch_button(sheet, config, "esc.but", "but_esc", dir + "/but_esc", escape);
    add_mouse_link(sheet);
}

// The row's sheet under the build cursor, from its own directory; without its config.ini it
// stays empty.
screen_datasheet& add_sheet(tbd_engine* engine, const screen_row& row)
{
    auto& sheet = engine->build_cursor()->add<screen_datasheet>(row.name);
    const std::string dir = screen_data_dir(row);
    // The sheet node is added before the file is read, so paths to the screen still find a node
    // when reading fails.
    if (std::optional<tbd_config> config = read_screen_config(engine, dir + "/config.ini"))
        build_sheet(sheet, *config, dir, row.escape);
    return sheet;
}

} // namespace

void build_datasheet_screen(tbd_application& application, const screen_row& row)
{
    add_sheet(application.engine.get(), row);
}

// Extends the common sheet with the movie buttons. add_sheet keeps its parsed config to itself, so
// the same file is read again here.
void build_vel_datasheet_screen(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    auto sheet = &add_sheet(engine, row);
    const std::string dir = screen_data_dir(row);
    if (std::optional<tbd_config> config = read_screen_config(engine, dir + "/config.ini")) {
        // Index 0 gives "movie1.but" with the keys of "but_movie1" and leads to vel01.
        for (size_t k = 0; k < std::size(character_movies); ++k) {
            const std::string digit = std::to_string(k + 1);
            add_switch_button(*sheet, *config, "movie" + digit + ".but", "but_movie" + digit,
                              dir + "/but_movie" + digit, character_movies[k].screen);
        }
        // The cursor is drawn after, above, the movie buttons.
        if (tbd_node* link = engine->find_node("mouse.lnk", sheet))
            link->move_to_back();
    }
}

// Serves all six movie rows by looking up the row's id: vel03 plays "mov_brennik.avi" and then
// goes on to the row's escape, dsvel01. An id missing from character_movies would build no node.
void build_character_movie_screen(tbd_application& application, const screen_row& row)
{
    for (const character_movie& movie : character_movies)
        if (movie.screen == row.id)
            add_movie_screen(application.engine.get(), row, movie.file_name);
}
