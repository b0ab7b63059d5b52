// SPDX-License-Identifier: GPL-3.0-or-later
// The screen tree on the demo disc driven by a game pad alone: a virtual Xbox 360 pad of the
// window system, attached after the start and replaced by another mid-run, walks from the intro
// through every screen to the hidden screen and out; no key or mouse event enters the run. And
// the speed of its left stick, measured on the scripted clock.
#include "platform/system/tb_registry.h"
#include "platform/testing/tb_test_pad.h"
#include "player/tbd_navigator.h"
#include "player/tbd_settings.h"
#include "screens/screen_map.h"
#include "screens/screen_tree.h"
#include "tests/screens/screen_fixture.h"
#include "tests/tools/demo_disc_fixture.h"

#include <memory>

namespace {

class pad_walk : public screen_fixture {
protected:
    void start_disc(int width, int height)
    {
        const std::string& disc = shared_disc();
        ASSERT_FALSE(disc.empty());
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_none", disc + "/lang_none/"));
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_specific", disc + "/lang_english/"));
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", disc + "/movies/"));
        start(width, height, build_screen_tree);
        pad = std::make_unique<tb_test_pad>();
        ASSERT_TRUE(pad->is_valid());
        run_frames(1);
    }
    void TearDown() override
    {
        pad.reset();
        screen_fixture::TearDown();
    }

    std::string current() { return engine().current_screen ? engine().current_screen->get_path() : "none"; }
    // Runs frames until the screen is the one given, at most frames of them.
    bool reach(screen_id id, int frames = 600)
    {
        for (int i = 0; i < frames && current() != screen_path(id); ++i)
            run_frames(1);
        return current() == screen_path(id);
    }
    void tap(tb_pad::button button)
    {
        ASSERT_TRUE(pad->set_button(button, true));
        run_frames(1);
        ASSERT_TRUE(pad->set_button(button, false));
        run_frames(1);
    }
    // The focused target as its node's name and its index among the node's places.
    std::pair<std::string, int> focused()
    {
        const auto targets = tbd_navigator::find_targets(engine().current_screen);
        const int i = engine().navigator->focused(targets);
        if (i < 0)
            return {"", -1};
        return {targets[size_t(i)].node->name(), targets[size_t(i)].index};
    }
    // Start steps on until the target is focused, then A; the menu may need time to scroll.
    void choose(const std::string& name, int index = 0)
    {
        for (int i = 0; i < 40 && focused() != std::make_pair(name, index); ++i)
            tap(tb_pad::start);
        ASSERT_EQ(focused(), std::make_pair(name, index)) << name;
        tap(tb_pad::a);
    }
    void enter_from_menu(const std::string& zone, screen_id to)
    {
        ASSERT_TRUE(reach(screen_id::tm01));
        choose(zone + ".but");
        ASSERT_TRUE(reach(to)) << zone;
    }
    void back_with_b(screen_id to)
    {
        tap(tb_pad::b);
        ASSERT_TRUE(reach(to, 10));
    }

    std::unique_ptr<tb_test_pad> pad;
};

TEST_F(pad_walk, the_whole_screen_map_with_a_pad_alone)
{
    start_disc(640, 480);
    engine().set_screen(node(screen_path(first_screen)));
    run_frames(2);
    tap(tb_pad::a);
    ASSERT_TRUE(reach(screen_id::tm01, 10)) << "A skips the intro";

    enter_from_menu("but_dsvel01", screen_id::dsvel01);
    const screen_id movies[] = {screen_id::vel01, screen_id::vel02, screen_id::vel03,
                                screen_id::vel04, screen_id::vel05, screen_id::vel06};
    for (int i = 0; i < 6; ++i) {
        choose("movie" + std::to_string(i + 1) + ".but");
        ASSERT_TRUE(reach(movies[i], 10)) << i;
        tap(tb_pad::a);
        ASSERT_TRUE(reach(screen_id::dsvel01, 10)) << "A skips movie " << i + 1;
    }
    back_with_b(screen_id::tm01);

    // Pulled out and another plugged in: the run goes on with the new one.
    pad->detach();
    run_frames(3);
    pad = std::make_unique<tb_test_pad>();
    ASSERT_TRUE(pad->is_valid());
    run_frames(1);

    for (auto [zone, id] :
         {std::pair{"but_dsolb01", screen_id::dsolb01}, std::pair{"but_dsfen01", screen_id::dsfen01}}) {
        enter_from_menu(zone, id);
        back_with_b(screen_id::tm01);
    }
    enter_from_menu("but_ms01", screen_id::ms01);
    choose("3.but");
    back_with_b(screen_id::tm01);

    enter_from_menu("but_qi01", screen_id::qi02);
    choose("quiz.but");
    ASSERT_TRUE(reach(screen_id::qi01, 10));
    for (int q = 0; q < 4; ++q)
        choose("screen_qi01", q * 3 + tbd_settings::correct_answers[size_t(q)]);
    choose("submit.but");
    run_frames(2);
    const auto targets = tbd_navigator::find_targets(engine().current_screen);
    EXPECT_EQ(targets.size(), 12u + 3u) << "the answers, submit, escape and now the contest button";
    back_with_b(screen_id::tm01);

    for (auto [zone, id] : {std::pair{"but_rs01", screen_id::rs01}, std::pair{"but_nt01", screen_id::nt01}}) {
        enter_from_menu(zone, id);
        tap(tb_pad::a);
        ASSERT_TRUE(reach(screen_id::tm01, 10)) << zone;
    }

    // The pad sequence of the exit screen: X, Y, then Start to the spot they free, and A.
    enter_from_menu("but_ex01", screen_id::ex01);
    tap(tb_pad::x);
    tap(tb_pad::y);
    tap(tb_pad::start);
    tap(tb_pad::a);
    ASSERT_TRUE(reach(screen_id::hc01, 10));
    ASSERT_TRUE(pad->set_button(tb_pad::b, true));
    EXPECT_LT(run_frames(5), 5) << "B presses the hidden screen's button, which ends the run";
}

// Full and half deflection for one second of the test clock, at both resolutions; inside the dead
// zone nothing moves.
TEST_F(pad_walk, the_stick_moves_the_pointer_at_a_speed_that_grows_with_deflection)
{
    struct row {
        int16_t x;
        float pixels; // in one second
    };
    const row rows[] = {{32767, 600}, {16384, 200}, {-16384, -200}, {8000, 0}, {-8000, 0}};
    for (int width : {640, 1024}) {
        start_disc(width, width == 640 ? 480 : 768);
        engine().set_screen(node(screen_path(screen_id::ex01)));
        for (const row& r : rows) {
            engine().move_pointer({float(width) / 2 + (r.pixels < 0 ? 250.0f : -300.0f), 100});
            ASSERT_TRUE(pad->set_stick(r.x, 0));
            run_frames(1, 0);
            const float from = engine().pointer.x;
            run_frames(100, 0.01f);
            EXPECT_NEAR(engine().pointer.x - from, r.pixels, 1) << width << " at " << r.x;
            EXPECT_EQ(engine().pointer.y, 100);
            ASSERT_TRUE(pad->set_stick(0, 0));
            run_frames(1, 0);
        }
        TearDown();
        SetUp();
    }
}

} // namespace
