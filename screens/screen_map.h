// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen map: every node the tree assembly puts under the root, in the order it is built,
// with its name, what kind of screen it is, where its escape button (or the end of its movie)
// leads, and the builder that makes it. Code names a screen by its screen_id, never by a path
// string, so a misspelt screen fails to compile; the order and the names are checked here as
// the program is compiled, and at start-up every screen link of the built tree is checked
// (check_screen_links in screen_tree.h).
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

class tbd_application;

enum class screen_id {
    start,
    tm01,
    dsvel01,
    vel01,
    vel02,
    vel03,
    vel04,
    vel05,
    vel06,
    hc01,
    qi02,
    quit,
    ex01,
    dsolb01,
    dsfen01,
    ms01,
    qi01,
    rs01,
    nt01,
    mouse,
    it01,
    // No screen: a screen without escape, a zone without target.
    none
};

enum class screen_kind {
    // Not a screen one visits: the start picture, the quit node, the shared cursor.
    node,
    // Pictures and buttons laid out by gfx/<code>/config.ini, with the cursor.
    picture,
    // A full-screen movie without cursor.
    movie,
};

struct screen_row;

// Makes the row's node(s) under the engine's build cursor, named as the row says, and returns
// with the build cursor where it found it.
using screen_builder = void (*)(tbd_application& application, const screen_row& row);

struct screen_row {
    screen_id id;
    // The node under the root: "screen_" + the code for a screen.
    const char* name;
    screen_kind kind;
    screen_id escape;
    screen_builder build;
};

// The builders, each beside the file that holds it with its screen.
void build_start_picture(tbd_application& application, const screen_row& row);          // screen_tree.cpp
void build_main_menu(tbd_application& application, const screen_row& row);              // screen_tm01.cpp
void build_vel_datasheet_screen(tbd_application& application, const screen_row& row);   // screen_datasheet.cpp
void build_character_movie_screen(tbd_application& application, const screen_row& row); // screen_datasheet.cpp
void build_hc01_screen(tbd_application& application, const screen_row& row);            // screen_ex01.cpp
void build_quiz_intro_screen(tbd_application& application, const screen_row& row);      // screen_qi01.cpp
void build_quit_node(tbd_application& application, const screen_row& row);              // screen_tree.cpp
void build_exit_screen(tbd_application& application, const screen_row& row);            // screen_ex01.cpp
void build_datasheet_screen(tbd_application& application, const screen_row& row);       // screen_datasheet.cpp
void build_mask_screen(tbd_application& application, const screen_row& row);            // screen_mask.cpp
void build_quiz_screen(tbd_application& application, const screen_row& row);            // screen_qi01.cpp
void build_resume_movie_screen(tbd_application& application, const screen_row& row);    // screen_tree.cpp
void build_tales_movie_screen(tbd_application& application, const screen_row& row);     // screen_tree.cpp
void build_mouse_cursor(tbd_application& application, const screen_row& row);           // screen_tree.cpp
void build_intro_movie_screen(tbd_application& application, const screen_row& row);     // screen_tree.cpp

// One row per screen_id, in that order, which is the order of building.
inline constexpr screen_row screen_map[] = {
    {screen_id::start, "start.img", screen_kind::node, screen_id::none, build_start_picture},
    {screen_id::tm01, "screen_tm01", screen_kind::picture, screen_id::none, build_main_menu},
    {screen_id::dsvel01, "screen_dsvel01", screen_kind::picture, screen_id::tm01, build_vel_datasheet_screen},
    {screen_id::vel01, "screen_vel01", screen_kind::movie, screen_id::dsvel01, build_character_movie_screen},
    {screen_id::vel02, "screen_vel02", screen_kind::movie, screen_id::dsvel01, build_character_movie_screen},
    {screen_id::vel03, "screen_vel03", screen_kind::movie, screen_id::dsvel01, build_character_movie_screen},
    {screen_id::vel04, "screen_vel04", screen_kind::movie, screen_id::dsvel01, build_character_movie_screen},
    {screen_id::vel05, "screen_vel05", screen_kind::movie, screen_id::dsvel01, build_character_movie_screen},
    {screen_id::vel06, "screen_vel06", screen_kind::movie, screen_id::dsvel01, build_character_movie_screen},
    {screen_id::hc01, "screen_hc01", screen_kind::picture, screen_id::quit, build_hc01_screen},
    {screen_id::qi02, "screen_qi02", screen_kind::picture, screen_id::tm01, build_quiz_intro_screen},
    {screen_id::quit, "quit", screen_kind::node, screen_id::none, build_quit_node},
    {screen_id::ex01, "screen_ex01", screen_kind::picture, screen_id::quit, build_exit_screen},
    {screen_id::dsolb01, "screen_dsolb01", screen_kind::picture, screen_id::tm01, build_datasheet_screen},
    {screen_id::dsfen01, "screen_dsfen01", screen_kind::picture, screen_id::tm01, build_datasheet_screen},
    {screen_id::ms01, "screen_ms01", screen_kind::picture, screen_id::tm01, build_mask_screen},
    {screen_id::qi01, "screen_qi01", screen_kind::picture, screen_id::tm01, build_quiz_screen},
    {screen_id::rs01, "screen_rs01", screen_kind::movie, screen_id::tm01, build_resume_movie_screen},
    {screen_id::nt01, "screen_nt01", screen_kind::movie, screen_id::tm01, build_tales_movie_screen},
    {screen_id::mouse, "mouse", screen_kind::node, screen_id::none, build_mouse_cursor},
    {screen_id::it01, "screen_it01", screen_kind::movie, screen_id::tm01, build_intro_movie_screen},
};

// The screen the run begins with, once the tree is built.
inline constexpr screen_id first_screen = screen_id::it01;

constexpr const screen_row& screen_of(screen_id id)
{
    return screen_map[size_t(id)];
}

// "/" + the row's name, the path buttons and movies lead to; empty for screen_id::none.
inline std::string screen_path(screen_id id)
{
    return id == screen_id::none ? std::string() : std::string("/") + screen_of(id).name;
}

// What follows "screen_" in a screen's name: its data lives in "gfx/" + the code.
constexpr std::string_view screen_code(const screen_row& row)
{
    return std::string_view(row.name).substr(std::string_view("screen_").size());
}

inline std::string screen_data_dir(const screen_row& row)
{
    return "gfx/" + std::string(screen_code(row));
}

namespace screen_map_checks {

constexpr bool rows_follow_the_ids()
{
    for (size_t i = 0; i < std::size(screen_map); ++i)
        if (size_t(screen_map[i].id) != i)
            return false;
    return std::size(screen_map) == size_t(screen_id::none);
}

constexpr bool names_are_distinct_and_plain()
{
    for (size_t i = 0; i < std::size(screen_map); ++i) {
        const std::string_view name = screen_map[i].name;
        if (name.empty() || name.find('/') != std::string_view::npos)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (name == screen_map[j].name)
                return false;
    }
    return true;
}

constexpr bool screens_are_named_by_their_code()
{
    for (const screen_row& row : screen_map) {
        const bool named = std::string_view(row.name).starts_with("screen_") && !screen_code(row).empty();
        if ((row.kind != screen_kind::node) != named)
            return false;
    }
    return true;
}

constexpr bool escapes_lead_to_screens()
{
    for (const screen_row& row : screen_map)
        if (row.escape != screen_id::none && row.escape != screen_id::quit &&
            screen_of(row.escape).kind == screen_kind::node)
            return false;
    return true;
}

static_assert(rows_follow_the_ids(), "screen_map needs one row per screen_id, in the order of screen_id");
static_assert(names_are_distinct_and_plain(), "screen_map names one node twice, or names a path");
static_assert(screens_are_named_by_their_code(), "a screen's name is \"screen_\" and its code; no other node's is");
static_assert(escapes_lead_to_screens(), "an escape leads to a screen or to the quit node");
static_assert(screen_of(first_screen).kind != screen_kind::node, "the run begins with a screen");

} // namespace screen_map_checks
