// SPDX-License-Identifier: GPL-3.0-or-later
// A first start as a new user meets it: no disc set up and none to be found. The launcher, with
// the generator and the player beside it as they are installed, says so; "Write the demo disc"
// writes it into the user's data folder and sets it up, and Start then plays it from its intro to
// the exit screen's escape button.
#include "tests/e2e/player_walk.h"
#include "tests/support/test_paths.h"
#include "tests/tools/demo_disc_fixture.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class first_start : public player_walk {
protected:
    // Clicks the middle of a control given in dialog units, of a dialog units_w x units_h.
    void click_control(const std::string& window, int x, int y, int w, int h, int units_w, int units_h)
    {
        std::istringstream in(x_->xdotool({"getwindowgeometry", "--shell", window}));
        std::string line;
        int left = 0, top = 0, width = 0, height = 0;
        while (std::getline(in, line)) {
            const int v = std::atoi(line.substr(line.find('=') + 1).c_str());
            for (auto [name, field] : {std::pair{"X=", &left}, {"Y=", &top}, {"WIDTH=", &width}, {"HEIGHT=", &height}})
                if (line.rfind(name, 0) == 0)
                    *field = v;
        }
        x_->click(left + (x * 2 + w) * width / (units_w * 2), top + (y * 2 + h) * height / (units_h * 2));
    }
};

TEST_F(first_start, the_launcher_writes_the_demo_disc_and_start_plays_it)
{
    const std::string& shared = shared_disc();
    ASSERT_FALSE(shared.empty()) << "no demo disc to compare with";
    fs::create_directories(dir_.file("bin"));
    fs::copy_file(test_paths::binary_dir() + "/launcher/launcher", dir_.file("bin/launcher"));
    fs::create_symlink(test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc",
                       dir_.file("bin/brimdisc-demodisc"));
    fs::create_symlink(test_paths::binary_dir() + "/brimdisc/brimdisc", dir_.file("bin/brimdisc"));
    dir_.write("mountinfo", "");
    fs::create_directories(dir_.file("media"));
    work_dir_ = "work";
    fs::create_directories(dir_.file(work_dir_));
    program_ = dir_.file("bin/launcher");
    store_names_disc_ = false;
    env_ = {"XDG_DATA_HOME=" + dir_.file("data")};
    // The generator writes what the shared disc holds; the test reads its pictures from that.
    const std::string demo = dir_.file("data") + "/brimdisc/demo";
    first_window_ = "Brimdisc set-up";
    start_player(640, 480, demo, shared);

    click_control(window_, 67, 94, 95, 16, 230, 136);
    // The generator takes a few seconds, more under the sanitizers.
    const std::string main = x_->find_window("Brimdisc launcher", 240000);
    ASSERT_FALSE(main.empty()) << player_output();
    ASSERT_TRUE(fs::is_directory(demo + "/lang_none"));
    click_control(main, 53, 93, 95, 16, 202, 172);
    const std::optional<int> launcher_code = wait_for_exit(10000);
    ASSERT_TRUE(launcher_code.has_value()) << "Start did not end the launcher";
    EXPECT_EQ(*launcher_code, 0);
    window_ = x_->find_window("Brimdisc");
    ASSERT_FALSE(window_.empty()) << "no player";

    // The intro plays, a click leads to the menu, and the exit screen ends the player.
    ASSERT_NO_FATAL_FAILURE(play_intro_into_menu());
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01"));
    click_button("ex01", "but_esc");
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = log_text().rfind("LOG ENDED") != std::string::npos;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(ended) << log_text();
    EXPECT_EQ(log_text().find("LOG_WARNING"), std::string::npos) << log_text();
}

} // namespace
