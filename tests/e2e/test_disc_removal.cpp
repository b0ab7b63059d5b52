// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the disc away while the player runs: the warning asks for it, putting it back carries
// on where the player was, and Escape in the warning ends the program.
#include "tests/e2e/player_walk.h"

#include <filesystem>

namespace {

class disc_removal : public player_walk {
protected:
    void SetUp() override
    {
        disc_ = dir_.file("disc");
        ASSERT_TRUE(copy_shared_disc(disc_));
    }

    void take_away() { std::filesystem::rename(disc_, disc_ + ".away"); }
    void put_back() { std::filesystem::rename(disc_ + ".away", disc_); }
    bool warning_shown() { return wait_until(shows_warning); }

    std::string disc_;
};

TEST_F(disc_removal, the_warning_waits_for_the_disc_and_escape_ends_the_program)
{
    start_player(640, 480, disc_);
    ASSERT_TRUE(
        wait_until([&](const x_frame& f) { return !shows(f, "gfx/start/background.bmp") && !menu_position(f); }));
    click({width_ / 2, height_ / 2});
    click_menu_zone("but_dsvel01");
    ASSERT_TRUE(shows_screen("dsvel01"));

    // The movie buttons' pictures are loose files, read when first shown. (The archives stay
    // open, as they do when a disc is taken out: only files opened afresh are missed.)
    const screen_point first = button("dsvel01", "but_movie1");
    const screen_point second = button("dsvel01", "but_movie2");
    float at[2];
    ASSERT_TRUE(config("dsvel01").get_pos("but_movie1_pos", at));
    picture("gfx/dsvel01/but_movie1.2.bmp");
    take_away();
    x_->move(first.x, first.y);
    pointer_ = first;
    ASSERT_TRUE(warning_shown()) << log_text();
    EXPECT_NE(log_text().find("file.Read"), std::string::npos);
    put_back();
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        return shows_background(f, "dsvel01") &&
               shows(f, "gfx/dsvel01/but_movie1.2.bmp", int(at[0]), int(at[1]), false, 0.8);
    })) << "the player did not carry on";

    take_away();
    x_->move(second.x, second.y);
    pointer_ = second;
    ASSERT_TRUE(warning_shown());
    // A click is swallowed by the warning; Escape ends the program.
    click({width_ / 2, height_ / 2});
    ASSERT_TRUE(warning_shown());
    EXPECT_FALSE(wait_for_exit(0).has_value());
    x_->keys(window_, {"Escape"});
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "Escape in the warning did not end the player";
    EXPECT_EQ(*code, 0) << player_output();
    put_back();
}

} // namespace
