// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_tm01.h"

#include "core/tb_saturate.h"
#include "player/tbd_application.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_movienode.h"
#include "player/tbd_soundnode.h"
#include "player/tbd_texnode.h"
#include "player/tbd_wavenode.h"
#include "screens/screen_parts.h"

#include <cstdlib>

namespace {

// Builds the main menu's wide picture and runs it from frame to frame. build creates the
// background, buttons, movies and ambient sound from the config, and activate and deactivate start
// and stop what loops. Pointer events only set a scroll speed, which update then turns into
// movement, while a drag moves the picture directly. After scrolling, update moves the non-looping
// movies between an idle and a playing list; each of them is in exactly one of the two, and is
// enabled only while in the playing one.
struct menu_movie {
    const char* name;  // node name without ".mov" and file name without ".avi"
    const char* group; // the position key is "mov_" + group + "_pos"
    bool looping;
};

// Movies of one group share a position: "mov_vel.2" opens gfx/tm01/mov_vel.2.avi but is placed by
// "mov_vel_pos", as are its two siblings.
constexpr menu_movie menu_movies[] = {
    {"mov_fendrel1.1", "fendrel1", false}, {"mov_fendrel1.2", "fendrel1", false}, {"mov_goldmask", "goldmask", true},
    {"mov_vel.1", "vel", false},           {"mov_vel.2", "vel", false},           {"mov_vel.3", "vel", false},
    {"mov_olbarin.1", "olbarin", false},   {"mov_olbarin.2", "olbarin", false},   {"mov_olbarin.3", "olbarin", false},
    {"mov_fendrel2.1", "fendrel2", false}, {"mov_fendrel2.2", "fendrel2", false}, {"mov_fendrel2.3", "fendrel2", false},
};

} // namespace

// Any width other than 640 gets the larger edge and speed, both 1.6 times the smaller ones, which
// is the ratio of 1024 to 640.
screen_tm01::screen_tm01(tbd_engine* engine, const std::string& name, int width, int height)
    : tbd_visnode(engine, name), screen_width(width), screen_height(height), super_width(width),
      edge_width(width == 640 ? 70 : 112), max_scroll_speed(width == 640 ? 300 : 480)
{
}

screen_tm01::~screen_tm01()
{
    playing_movies.clear();
    idle_movies.clear();
    looping_movies.clear();
}

// Position x runs from screen_width - super_width (right end showing) to 0 (left end showing). A
// picture 1600 wide on a 640 screen starts at -480, halfway between -960 and 0.
void screen_tm01::build(const tbd_config& config)
{
    long width = 0;
    if (config.get_int("super_width", width))
        super_width = tb_saturate_int64(width);
    // The middle of the picture is shown first.
    position = {float(-(tb_saturate_sub(super_width, screen_width) / 2)), 0};

    tbd_build_cursor inside(engine(), this);
    // The picture comes as two bitmaps side by side; for a width of 1600 the second one starts at
    // x 800.
    for (int half = 1; half <= 2; ++half) {
        const std::string n = std::to_string(half);
        add<tbd_texnode>("background" + n + ".tex").load("gfx/tm01/background." + n + ".bmp");
        auto& image = add<tbd_imagenode>("background" + n + ".img");
        image.set_texture("background" + n + ".tex");
        if (half == 2)
            image.position = {float(super_width / 2), 0};
    }
    for (const main_menu_button& b : main_menu_buttons) {
        auto button = &add<tbd_buttonswitchnode>(std::string(b.name) + ".but");
        button->target.set_path(screen_path(b.target));
        place(button, config, std::string(b.name) + "_pos");
        place_box(button, config, std::string(b.name) + "_box");
    }
    for (const menu_movie& m : menu_movies) {
        auto movie = &add<tbd_movienode>(std::string(m.name) + ".mov");
        movie->set_async_update(true);
        place(movie, config, std::string("mov_") + m.group + "_pos");
        movie->open("gfx/tm01/" + std::string(m.name) + ".avi");
        if (m.looping) {
            movie->set_loop(true);
            looping_movies.push_back(movie);
        } else {
            // Only pick_movies enables a pooled movie, so none of them is active before its turn.
            movie->enabled = false;
            idle_movies.push_back(movie);
        }
    }
    add<tbd_wavenode>("ambient.wave").load("sfx/ambient.wav");
    ambient_sound = &add<tbd_soundnode>("ambient.snd");
    ambient_sound->set_wave("ambient.wave");
    ambient_sound->set_loop(true);
}

// The speed grows linearly from 0 at the inner border of an edge zone to the maximum at the
// screen's edge. With width 640, x 35 gives (70 - 35) * 300 / 70 = 150, and x 605 gives -150.
bool screen_tm01::on_pointer()
{
    const float p = engine()->pointer.x;
    const float e = float(edge_width), w = float(screen_width), m = float(max_scroll_speed);
    if (engine()->pointer_by_touch)
        scroll_speed = 0; // a finger's mark, not a hovering pointer: a drag scrolls instead
    else if (p < e)
        scroll_speed = (e - p) * m / e;
    else if (p > w - e)
        scroll_speed = ((w - e) - p) * m / e;
    else
        scroll_speed = 0;
    return false;
}

bool screen_tm01::on_drag(tb_point by)
{
    // The ends as for the edge scrolling.
    const float leftmost = float(tb_saturate_sub(screen_width, super_width));
    // Each end is checked only for movement towards it: from -950, a drag by -30 reaches -980 and
    // is put back to -960.
    position.x += by.x;
    if (by.x < 0 && position.x < leftmost)
        position = {leftmost, 0};
    else if (by.x > 0 && position.x > 0)
        position = {0, 0};
    engine()->pointer_dirty = true;
    return true;
}

void screen_tm01::update(float dt)
{
    scroll(dt);
    pick_movies(dt);
}

bool screen_tm01::needs_every_frame()
{
    return true;
}

void screen_tm01::scroll(float dt)
{
    if (scroll_speed == 0)
        return;
    position.x += dt * scroll_speed;
    const float leftmost = float(tb_saturate_sub(screen_width, super_width));
    if (scroll_speed < 0 && position.x < leftmost)
        position = {leftmost, 0};
    else if (scroll_speed > 0 && position.x > 0)
        position = {0, 0};
    // The picture moves under a still pointer: the buttons must look again.
    engine()->pointer_dirty = true;
}

// Finished movies go back to the pool first, then at most one new movie starts. Both can happen in
// one call if the new pause is 0, and the movie that just ended may be drawn again.
void screen_tm01::pick_movies(float dt)
{
    movie_pause -= dt;
    // The index advances only past a movie that still plays, because erasing moves the next one
    // into the current place.
    for (size_t i = 0; i < playing_movies.size();) {
        tbd_movienode* movie = playing_movies[i];
        if (movie->is_playing()) {
            ++i;
            continue;
        }
        movie->enabled = false;
        idle_movies.push_back(movie);
        playing_movies.erase(playing_movies.begin() + long(i));
        // Gives a pause from 0 to 4.995 seconds in steps of 0.005; a remainder of 400 makes 2
        // seconds.
        movie_pause = float(std::rand() % 1000) * 0.005f;
    }
    if (!playing_movies.empty() || movie_pause > 0 || idle_movies.empty())
        return;
    // The check for an empty pool above also keeps this modulo from dividing by zero.
    const size_t index = size_t(std::rand()) % idle_movies.size();
    tbd_movienode* movie = idle_movies[index];
    movie->enabled = true;
    movie->play(0);
    playing_movies.push_back(movie);
    idle_movies.erase(idle_movies.begin() + long(index));
}

void screen_tm01::activate()
{
    for (tbd_movienode* movie : looping_movies)
        movie->play(0);
    // The sound is null if build never ran, which happens when the config could not be read.
    if (ambient_sound)
        ambient_sound->play(-1);
}

void screen_tm01::deactivate()
{
    for (tbd_movienode* movie : looping_movies)
        movie->stop();
    // A movie cut off here returns to the pool without a new pause. The old one had already run
    // out when it started, so the next update after activation starts another movie.
    while (!playing_movies.empty()) {
        tbd_movienode* movie = playing_movies.back();
        movie->stop();
        movie->enabled = false;
        idle_movies.push_back(movie);
        playing_movies.pop_back();
    }
    if (ambient_sound)
        ambient_sound->stop();
}

void build_main_menu(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    auto& menu = engine->build_cursor()->add<tbd_node>(row.name);
    auto& picture = menu.add<screen_tm01>("superbitmap", application.screen_width, application.screen_height);
    // Without a readable config the picture stays in the tree with no children, and the menu still
    // gets its mouse link.
    if (std::optional<tbd_config> config = read_screen_config(engine, "gfx/tm01/config.ini"))
        picture.build(*config);
    add_mouse_link(menu);
}
