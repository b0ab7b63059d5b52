// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: scrolling at the edges and its limits, the hot zones, the looping and the random
// movies, the ambient sound.
#include "gfx/tb_server_gfx_ddraw.h"
#include "platform/display/tb_window.h"
#include "platform/testing/tb_test_events.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_movienode.h"
#include "player/tbd_navigator.h"
#include "player/tbd_soundnode.h"
#include "screens/screen_map.h"
#include "screens/screen_tm01.h"
#include "tests/screens/screen_fixture.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr uint32_t left_colour = 0x204060, right_colour = 0x406020;
constexpr uint32_t far_left_colour = 0xF0F000, far_right_colour = 0x00F0F0;
constexpr uint32_t goldmask_colour = 0xFFD700;

const char* const random_names[] = {"mov_fendrel1.1", "mov_fendrel1.2", "mov_vel.1",     "mov_vel.2",
                                    "mov_vel.3",      "mov_olbarin.1",  "mov_olbarin.2", "mov_olbarin.3",
                                    "mov_fendrel2.1", "mov_fendrel2.2", "mov_fendrel2.3"};

uint32_t random_colour(size_t i)
{
    return 0x100000u * uint32_t(i + 1) + 0x3Fu;
}

const char* const zone_names[] = {"but_ex01",    "but_rs01",    "but_dsvel01", "but_qi01", "but_sp01",
                                  "but_dsfen01", "but_dsolb01", "but_ms01",    "but_nt01"};

class main_menu : public screen_fixture {
protected:
    // The wide picture in two halves, each with a marked outer strip of 10 pixels; nine zones
    // of 40 x 40 in a row from x = 560 of the picture; the movies at y = 300.
    void add_menu(int width, int height, const char* super_width)
    {
        const int sw = super_width ? std::atoi(super_width) : width;
        const int half = sw / 2;
        add_file("gfx/tm01/background.1.bmp",
                 make_test_bmp(half, height, [](int x, int) { return x < 10 ? far_left_colour : left_colour; }));
        add_file("gfx/tm01/background.2.bmp", make_test_bmp(sw - half, height, [&](int x, int) {
                     return x >= sw - half - 10 ? far_right_colour : right_colour;
                 }));
        std::string config = super_width ? std::string("super_width = ") + super_width + "\n" : "";
        for (int i = 0; i < 9; ++i)
            config += std::string(zone_names[i]) + "_pos = " + std::to_string(560 + 50 * i) + " 100\n" + zone_names[i] +
                      "_box = 0 0 40 40\n";
        config += "mov_goldmask_pos = 900 300\n";
        for (const char* group : {"fendrel1", "vel", "olbarin", "fendrel2"})
            config += std::string("mov_") + group + "_pos = 700 300\n";
        add_file("gfx/tm01/config.ini", config);
        add_file("sfx/ambient.wav", "sound");
        add_movie("gfx/tm01/mov_goldmask.avi", {goldmask_colour, 40, 30, 2.0f});
        for (size_t i = 0; i < std::size(random_names); ++i)
            add_movie("gfx/tm01/" + std::string(random_names[i]) + ".avi", {random_colour(i), 40, 30, 1.0f});
    }

    // The menu, and an empty node for each screen its zones lead to.
    void start_menu(int width, int height, const char* super_width = "1600")
    {
        add_menu(width, height, super_width);
        start_built_menu(width, height);
    }

    void start_built_menu(int width, int height)
    {
        start(width, height, [](tbd_application& app) {
            build_main_menu(app, screen_of(screen_id::tm01));
            for (const main_menu_button& b : main_menu_buttons)
                if (b.target != screen_id::none)
                    app.engine->root->add<tbd_node>(screen_of(b.target).name);
            app.engine->set_screen(app.engine->find_node(screen_path(screen_id::tm01), nullptr));
        });
        menu = node_as<screen_tm01>(screen_path(screen_id::tm01) + "/superbitmap");
        ASSERT_NE(menu, nullptr);
    }

    tbd_movienode* movie(const std::string& name)
    {
        return node_as<tbd_movienode>(screen_path(screen_id::tm01) + "/superbitmap/" + name + ".mov");
    }
    test_movie* clip_of(tbd_movienode* m) { return m ? dynamic_cast<test_movie*>(m->clip.get()) : nullptr; }
    fake_sfx_clip* ambient() { return dynamic_cast<fake_sfx_clip*>(menu->ambient_sound->clip.get()); }
    const std::string& last_sound_call() { return platform().sounds.journal.back(); }

    int enabled_random_movies()
    {
        int n = 0;
        for (const char* name : random_names)
            n += movie(name)->enabled ? 1 : 0;
        return n;
    }

    std::string current() { return engine().current_screen ? engine().current_screen->get_path() : "none"; }
    // A finger at a point of the 640 x 480 frame, in the window's own pixels.
    void finger(tb_test_finger what, int x, int y)
    {
        const tb_rect client = platform().ddraw()->window->client_rect();
        tb_test_push_finger(what, x * client.width() / 640, y * client.height() / 480);
    }

    screen_tm01* menu = nullptr;
};

TEST_F(main_menu, scroll_speed_follows_the_pointer_in_the_edge_zones)
{
    struct row {
        int width, height;
        int x;
        float speed;
    };
    const row rows[] = {
        {640, 480, 0, 300},     {640, 480, 35, 150},     {640, 480, 69, 300.0f / 70}, {640, 480, 70, 0},
        {640, 480, 320, 0},     {640, 480, 570, 0},      {640, 480, 605, -150},       {640, 480, 640, -300},
        {1024, 768, 0, 480},    {1024, 768, 56, 240},    {1024, 768, 112, 0},         {1024, 768, 912, 0},
        {1024, 768, 968, -240}, {1024, 768, 1024, -480},
    };
    for (int width : {640, 1024}) {
        start_menu(width, width == 640 ? 480 : 768);
        for (const row& r : rows) {
            if (r.width != width)
                continue;
            move(r.x, 240);
            run_frames(1);
            EXPECT_NEAR(menu->scroll_speed, r.speed, 1e-3) << width << " at x = " << r.x;
        }
        EXPECT_EQ(menu->edge_width, width == 640 ? 70 : 112);
        TearDown();
        SetUp();
    }
}

TEST_F(main_menu, starts_in_the_middle_and_stops_at_both_ends)
{
    start_menu(640, 480);
    move(320, 240);
    run_frames(1);
    EXPECT_EQ(menu->position.x, -480);
    // Screen x 0 shows x 480 of the picture, left half; x 400 shows 880, right half.
    EXPECT_EQ(pixel(0, 200), left_colour);
    EXPECT_EQ(pixel(400, 200), right_colour);

    move(0, 240);
    run_frames(40, 0.05f);
    EXPECT_EQ(menu->position.x, 0);
    EXPECT_EQ(pixel(0, 200), far_left_colour);
    EXPECT_EQ(pixel(10, 200), left_colour);

    move(639, 240);
    run_frames(80, 0.05f);
    EXPECT_EQ(menu->position.x, -960);
    EXPECT_EQ(pixel(639, 200), far_right_colour);
    EXPECT_EQ(pixel(629, 200), right_colour);
    EXPECT_NE(pixel(628, 200), far_right_colour);
}

// A zone beyond the right edge, focused with a key: the pointer rests in the edge zone, the menu
// scrolls at its own speed there, and once the zone is well in view the pointer goes onto it.
TEST_F(main_menu, a_zone_outside_the_screen_is_scrolled_into_view_by_the_menus_own_speed)
{
    start_menu(640, 480);
    move(0, 240);
    run_frames(40, 0.05f);
    ASSERT_EQ(menu->position.x, 0);
    move(320, 240);
    run_frames(1);
    // Zones at 560, 610, 660, ... of the picture: the third is the first beyond the edge.
    for (int i = 0; i < 3; ++i) {
        tb_nav_request r;
        r.kind = tb_nav_request::next;
        platform().input().push_nav(r);
    }
    run_frames(1);
    EXPECT_EQ(engine().pointer.x, 639);
    EXPECT_NEAR(menu->scroll_speed, -300.0f * 69 / 70, 0.01) << "the menu's own speed at the edge";
    int frames = 0;
    while (engine().navigator->bringing_into_view() && frames < 500)
        frames += run_frames(1);
    auto zone = node_as<tbd_buttonnode>(screen_path(screen_id::tm01) + "/superbitmap/but_dsvel01.but");
    ASSERT_NE(zone, nullptr);
    const float left = menu->position.x + 660;
    EXPECT_GE(left, 0);
    EXPECT_LE(left + 20, 640 - 80) << "well inside";
    EXPECT_EQ(engine().pointer.x, left + 20);
    run_frames(1);
    EXPECT_TRUE(zone->hovered);
    EXPECT_EQ(menu->scroll_speed, 0) << "the pointer left the edge zone";
}

// Fingers, with the mouse events the window system makes from them: a tap clicks a zone once,
// its hover drawn a frame before; a swipe drags the picture along and clicks nothing; a tap at
// the edge leaves the menu still afterwards, with the hand where the finger was.
TEST_F(main_menu, fingers_tap_zones_once_swipe_the_picture_and_leave_it_still_at_an_edge)
{
    start_menu(640, 480);
    move(320, 240);
    run_frames(1);
    ASSERT_EQ(menu->position.x, -480);
    // but_dsvel01 at 660 of the picture is at 180 on the screen.
    auto zone = node_as<tbd_buttonnode>(screen_path(screen_id::tm01) + "/superbitmap/but_dsvel01.but");
    ASSERT_NE(zone, nullptr);
    finger(tb_test_finger::down, 200, 120);
    finger(tb_test_finger::up, 200, 120);
    run_frames(1);
    EXPECT_TRUE(zone->hovered) << "the hover first";
    EXPECT_EQ(current(), screen_path(screen_id::tm01));
    run_frames(1);
    EXPECT_EQ(current(), screen_path(screen_id::dsvel01)) << "then the click";

    engine().set_screen(node(screen_path(screen_id::tm01)));
    run_frames(1);
    const float before = menu->position.x;
    finger(tb_test_finger::down, 400, 400);
    for (int x = 390; x >= 300; x -= 10)
        finger(tb_test_finger::move, x, 400);
    finger(tb_test_finger::up, 300, 400);
    run_frames(3);
    EXPECT_NEAR(menu->position.x, before - 100, 0.5) << "dragged along with the finger";
    EXPECT_EQ(current(), screen_path(screen_id::tm01)) << "a swipe clicks nothing";

    finger(tb_test_finger::down, 5, 400);
    finger(tb_test_finger::up, 5, 400);
    run_frames(2);
    const float at_edge = menu->position.x;
    run_frames(50);
    EXPECT_EQ(menu->position.x, at_edge) << "no scrolling by itself after a tap at the edge";
    EXPECT_EQ(engine().pointer.x, 5) << "the hand stays where the finger was";
}

TEST_F(main_menu, a_picture_as_wide_as_the_screen_never_scrolls)
{
    // Without the key the picture counts as wide as the screen.
    for (const char* super_width : {"640", static_cast<const char*>(nullptr)}) {
        start_menu(640, 480, super_width);
        EXPECT_EQ(menu->super_width, 640);
        for (int x : {0, 639}) {
            move(x, 240);
            run_frames(50);
            EXPECT_EQ(menu->position.x, 0) << (super_width ? super_width : "no key") << ", pointer at " << x;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(main_menu, widths_beyond_int_saturate_instead_of_overflowing)
{
    // The start shows the middle: -(width - 640) / 2. A frame with the pointer at the left edge
    // moves 3 pixels right and stops at 0; one at the right edge moves left and stops at 640 - width.
    struct row {
        const char* super_width;
        int width;
        float start, after_left, after_right;
    };
    const row rows[] = {
        {"-2147483648", INT_MIN, 1073741824.0f, 0, 2147483648.0f},
        {"-2147483649", INT_MIN, 1073741824.0f, 0, 2147483648.0f},
        {"-99999999999999999999", INT_MIN, 1073741824.0f, 0, 2147483648.0f},
        {"2147483647", INT_MAX, -1073741503.0f, -1073741500.0f, -1073741503.0f},
        {"99999999999999999999", INT_MAX, -1073741503.0f, -1073741500.0f, -1073741503.0f},
        {"3e38", 3, 318, 0, 637},
        {"nan", 640, 0, 0, 0},
    };
    for (const row& r : rows) {
        add_menu(640, 480, "1600");
        add_file("gfx/tm01/config.ini", std::string("super_width = ") + r.super_width + "\n");
        start_built_menu(640, 480);
        EXPECT_EQ(menu->super_width, r.width) << r.super_width;
        EXPECT_FLOAT_EQ(menu->position.x, r.start) << r.super_width;
        move(0, 240);
        run_frames(1);
        EXPECT_FLOAT_EQ(menu->position.x, r.after_left) << r.super_width;
        move(639, 240);
        run_frames(1);
        EXPECT_FLOAT_EQ(menu->position.x, r.after_right) << r.super_width;
        TearDown();
        SetUp();
    }
}

TEST_F(main_menu, zones_under_a_still_pointer_are_found_while_the_picture_moves)
{
    start_menu(640, 480);
    move(0, 240);
    run_frames(40, 0.05f);
    ASSERT_EQ(menu->position.x, 0);
    // but_ms01 is at x 910 to 950 of the picture, off the screen; the pointer rests in the
    // right edge zone and the picture moves left under it at 214 pixels a second.
    auto ms01 = node_as<tbd_buttonswitchnode>(screen_path(screen_id::tm01) + "/superbitmap/but_ms01.but");
    move(620, 110);
    run_frames(1);
    EXPECT_FALSE(ms01->hovered);
    float entered_at = 1;
    run_frames(100, 0.02f, [&](int) {
        if (ms01->hovered && entered_at > 0)
            entered_at = menu->position.x;
    });
    // Found at the re-test of the frame after the zone reached the pointer (x = 620 - 910), two
    // steps of 4.29 pixels at most.
    EXPECT_LE(entered_at, 620.0f - 910.0f);
    EXPECT_GT(entered_at, 620.0f - 910.0f - 2 * 4.29f);
}

TEST_F(main_menu, zones_lead_to_their_screens_and_but_sp01_nowhere)
{
    start_menu(640, 480);
    // but_sp01 leaves the menu on.
    const screen_id targets[] = {screen_id::ex01,    screen_id::rs01, screen_id::dsvel01,
                                 screen_id::qi02,    screen_id::tm01, screen_id::dsfen01,
                                 screen_id::dsolb01, screen_id::ms01, screen_id::nt01};
    for (int i = 0; i < 9; ++i) {
        engine().set_screen(node(screen_path(screen_id::tm01)));
        move(320, 240);
        run_frames(1);
        const int x = 560 + 50 * i + 20 + int(menu->position.x);
        click(x, 120);
        run_frames(1);
        ASSERT_NE(engine().current_screen, nullptr);
        EXPECT_EQ(engine().current_screen->get_path(), screen_path(targets[i])) << zone_names[i];
    }
}

TEST_F(main_menu, the_first_random_movie_starts_after_five_seconds)
{
    start_menu(640, 480);
    std::srand(11);
    const int first = std::rand();
    const int pause = std::rand();
    std::srand(11);
    move(320, 240);
    // 0.125 s frames: the pause of 5 s runs out exactly with the 40th.
    run_frames(39, 0.125f);
    EXPECT_TRUE(menu->playing_movies.empty());
    EXPECT_EQ(menu->idle_movies.size(), 11u);
    EXPECT_EQ(enabled_random_movies(), 0);
    EXPECT_TRUE(clip_of(movie("mov_goldmask"))->is_playing());
    run_frames(1, 0.125f);
    ASSERT_EQ(menu->playing_movies.size(), 1u);
    tbd_movienode* started = menu->playing_movies[0];
    EXPECT_EQ(started->name(), std::string(random_names[size_t(first) % 11]) + ".mov");
    EXPECT_EQ(enabled_random_movies(), 1);
    // It plays at its place in the picture: x 700 is screen x 220.
    EXPECT_EQ(pixel(225, 305), random_colour(size_t(first) % 11));
    EXPECT_EQ(pixel(425, 305), goldmask_colour);

    // One second later it is over: back at the end of the pool, hidden, and a pause drawn.
    run_frames(8, 0.125f);
    EXPECT_TRUE(menu->playing_movies.empty());
    EXPECT_EQ(menu->idle_movies.back(), started);
    EXPECT_FALSE(started->enabled);
    EXPECT_FLOAT_EQ(menu->movie_pause, float(pause % 1000) * 0.005f);
    EXPECT_EQ(pixel(225, 305), left_colour);
}

TEST_F(main_menu, never_more_than_one_random_movie_and_unopened_ones_count_as_finished)
{
    add_menu(640, 480, "1600");
    files_.erase("gfx/tm01/mov_vel.2.avi");
    movie_kinds_.erase("gfx/tm01/mov_vel.2.avi");
    start_built_menu(640, 480);
    ASSERT_EQ(movie("mov_vel.2")->clip, nullptr);
    move(320, 240);
    int starts = 0;
    tbd_movienode* last = nullptr;
    run_frames(1200, 0.05f, [&](int) {
        ASSERT_LE(menu->playing_movies.size(), 1u);
        ASSERT_LE(enabled_random_movies(), 1);
        ASSERT_EQ(menu->playing_movies.size() + menu->idle_movies.size(), 11u);
        tbd_movienode* now = menu->playing_movies.empty() ? nullptr : menu->playing_movies[0];
        if (now && now != last)
            ++starts;
        last = now;
    });
    // 60 seconds: 5 before the first, then at most 1 s of movie and 5 s of pause each.
    EXPECT_GE(starts, 9);
}

TEST_F(main_menu, leaving_stops_the_movies_and_the_sound_and_puts_the_random_one_back)
{
    start_menu(640, 480);
    move(320, 240);
    run_frames(1);
    ASSERT_NE(ambient(), nullptr);
    EXPECT_TRUE(ambient()->playing);
    EXPECT_TRUE(ambient()->loop);
    EXPECT_EQ(last_sound_call(), "sfx/ambient.wav#1 play -1.000000");
    run_frames(41, 0.125f);
    ASSERT_EQ(menu->playing_movies.size(), 1u);
    tbd_movienode* random = menu->playing_movies[0];

    engine().set_screen(node(screen_path(screen_id::ex01)));
    EXPECT_FALSE(clip_of(random)->is_playing());
    EXPECT_FALSE(random->enabled);
    EXPECT_TRUE(menu->playing_movies.empty());
    EXPECT_EQ(menu->idle_movies.size(), 11u);
    EXPECT_EQ(menu->idle_movies.back(), random);
    EXPECT_FALSE(clip_of(movie("mov_goldmask"))->is_playing());
    EXPECT_FALSE(ambient()->playing);

    // No new pause was drawn: back on the menu, a random movie starts with the first update;
    // the looping movie starts from its beginning, the sound where it stopped.
    const float position = menu->position.x;
    engine().set_screen(node(screen_path(screen_id::tm01)));
    EXPECT_EQ(clip_of(movie("mov_goldmask"))->plays, 2);
    EXPECT_TRUE(ambient()->playing);
    EXPECT_EQ(last_sound_call(), "sfx/ambient.wav#1 play -1.000000");
    run_frames(1);
    EXPECT_EQ(menu->playing_movies.size(), 1u);
    EXPECT_EQ(menu->position.x, position);
}

} // namespace
