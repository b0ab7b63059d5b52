// SPDX-License-Identifier: GPL-3.0-or-later
// The installed programs as a user meets them after `cmake --install` or the package: the
// installed generator writes the demo disc, and the installed player, run from a directory that
// holds nothing of ours, plays it from its start to the exit screen's escape button.
#include "tests/e2e/player_walk.h"
#include "tests/support/staged_install.h"

#include <filesystem>

namespace {

class installed_player : public player_walk {};

TEST_F(installed_player, plays_the_demo_disc_from_an_empty_directory_and_ends_cleanly)
{
    const staged_install& install = staged_install::shared();
    ASSERT_TRUE(install.ok()) << install.output();
    const std::string disc = dir_.file("disc");
    ASSERT_EQ(run_program({install.file("bin/brimdisc-demodisc"), disc}), 0);
    program_ = install.file("bin/brimdisc");
    work_dir_ = "empty";
    std::filesystem::create_directories(dir_.file(work_dir_));
    start_player(640, 480, disc);

    // The disc's intro plays, and a click leads to the main menu.
    ASSERT_NO_FATAL_FAILURE(play_intro_into_menu());
    leave_through_exit_screen();

    // The player left its log and nothing else where it ran; the log ends with its banner.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file(work_dir_)))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"log.txt"});
    const std::string log = log_text();
    EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOG_WARNING"), std::string::npos) << log;
    EXPECT_NE(log.rfind("LOG ENDED"), std::string::npos) << log;
}

} // namespace
