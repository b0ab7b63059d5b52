// SPDX-License-Identifier: GPL-3.0-or-later
// Movies whose headers say they run at one frame per 100 seconds: the player shows the first
// frame and keeps answering at once: a click moves on, and the window's close box or the end
// signal ends the run.
#include "tests/e2e/player_walk.h"
#include "tests/support/test_movies.h"
#include "tests/support/test_paths.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

using clock_type = std::chrono::steady_clock;

class bad_movie : public player_walk {
protected:
    void SetUp() override
    {
        disc_ = dir_.file("disc");
        ASSERT_TRUE(copy_shared_disc(disc_));
    }

    // The movie now says rate 1, scale 100: a hundred seconds per frame.
    void slow_down(const std::string& movie)
    {
        ASSERT_TRUE(set_avi_frame_rate(disc_ + "/movies/res_small/" + movie, 1, 100)) << movie;
    }

    // A demo disc movie over the whole screen: most of it is the movie's own background colour,
    // as at a point near the top left corner, inside the frame the movie draws round itself.
    static bool shows_movie(const x_frame& f)
    {
        const uint32_t back = f.at(f.width / 16, f.height / 16);
        int samples = 0, same = 0;
        for (int y = 0; y < f.height; y += 8)
            for (int x = 0; x < f.width; x += 8) {
                ++samples;
                same += f.at(x, y) == back;
            }
        return back != 0 && same > samples / 2;
    }
    bool shows_intro(const x_frame& f)
    {
        return shows_movie(f) && !shows(f, "gfx/start/background.bmp") && !menu_position(f);
    }

    void close_box()
    {
        std::string out;
        const int code =
            run_and_capture({test_paths::binary_dir() + "/tests/helpers/close_window", window_}, x_->env(), out);
        ASSERT_EQ(code, 0) << out;
    }

    // The player ends with code 0 within a few seconds of the request; the time it took is
    // printed for the person reading the test's output.
    void expect_quick_end(clock_type::time_point asked, const char* how)
    {
        const std::optional<int> code = wait_for_exit(5000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - asked);
        ASSERT_TRUE(code.has_value()) << how << " did not end the player: " << log_text();
        EXPECT_EQ(*code, 0) << player_output();
        std::cout << how << " ended the player after " << took.count() << " ms\n";
    }

    std::string disc_;
};

TEST_F(bad_movie, a_click_moves_on_from_a_slow_intro_and_the_close_box_ends_the_run)
{
    slow_down("mov_intro.avi");
    start_player(640, 480, disc_);
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return shows_intro(f); })) << log_text();
    // The intro does not end by itself (the demo disc's own runs 4 s).
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return shows_intro(f); }, 0));

    click({width_ / 2, height_ / 2});
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }, 5000))
        << "the click did not move on from the intro";

    const auto asked = clock_type::now();
    close_box();
    expect_quick_end(asked, "the close box");
}

TEST_F(bad_movie, the_close_box_ends_the_run_during_a_slow_intro)
{
    slow_down("mov_intro.avi");
    start_player(640, 480, disc_);
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return shows_intro(f); })) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto asked = clock_type::now();
    close_box();
    expect_quick_end(asked, "the close box");
}

TEST_F(bad_movie, the_end_signal_ends_the_run_during_a_slow_intro)
{
    slow_down("mov_intro.avi");
    start_player(640, 480, disc_);
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return shows_intro(f); })) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto asked = clock_type::now();
    ASSERT_TRUE(player_->signal(SIGTERM));
    expect_quick_end(asked, "SIGTERM");
}

// A character movie of the first data sheet, one frame per 100 s: a click leads back to the sheet.
TEST_F(bad_movie, a_click_moves_on_from_a_slow_data_sheet_movie)
{
    slow_down("mov_ixtarn.avi");
    start_player(640, 480, disc_);
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return shows_intro(f); })) << log_text();
    click({width_ / 2, height_ / 2});
    click_menu_zone("but_dsvel01");
    ASSERT_TRUE(shows_screen("dsvel01"));
    click_button("dsvel01", "but_movie1");
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return shows_movie(f) && !shows_background(f, "dsvel01"); }))
        << "the movie did not start";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    click({width_ / 2, height_ / 2});
    ASSERT_TRUE(shows_screen("dsvel01", 5000)) << "the click did not lead back to the data sheet";

    const auto asked = clock_type::now();
    close_box();
    expect_quick_end(asked, "the close box");
}

} // namespace
