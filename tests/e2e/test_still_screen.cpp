// SPDX-License-Identifier: GPL-3.0-or-later
// The player on a screen where nothing moves: it shows no new frames, so its thread sleeps, and
// a move of the pointer brings the next picture at once.
#include "tests/e2e/player_walk.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Voluntary and involuntary context switches of the program's main thread so far.
long main_thread_wake_ups(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    long sum = 0;
    while (std::getline(status, line))
        if (line.find("voluntary_ctxt_switches:") != std::string::npos)
            sum += std::stol(line.substr(line.find(':') + 1));
    return sum;
}

class still_screen : public player_walk {};

TEST_F(still_screen, the_data_sheet_at_rest_shows_no_new_frames_and_a_move_shows_the_hover)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    start_player(640, 480, disc);
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        return !shows(f, "gfx/start/background.bmp") && !menu_position(f);
    })) << log_text();
    click({width_ / 2, height_ / 2});
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
    // The click leaves the pointer where no button is.
    click_menu_zone("but_dsvel01");
    ASSERT_TRUE(shows_screen("dsvel01"));
    x_frame last;
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        const bool same = last.valid() && f.pixels == last.pixels;
        last = f;
        return same;
    }));

    // Drawing 60 frames a second, the thread would wake some 90 times in these 1.5 seconds.
    const long before = main_thread_wake_ups(player_->pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LE(main_thread_wake_ups(player_->pid()) - before, 8);

    // Over the body the figure lights it up.
    float at[2], box[4];
    ASSERT_TRUE(config("dsvel01").get_pos("img_vel_pos", at));
    ASSERT_TRUE(config("dsvel01").get_box("img_body_box", box));
    move({int(at[0] + (box[0] + box[2]) / 2), int(at[1] + (box[1] + box[3]) / 2)});
    EXPECT_TRUE(wait_until(
        [&](const x_frame& f) { return shows(f, "gfx/dsvel01/img_vel_body.bmp", int(at[0]), int(at[1]), true); },
        2000));
}

} // namespace
