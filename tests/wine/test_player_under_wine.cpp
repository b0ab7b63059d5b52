// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows player on the demo disc under Wine on a private X server, driven as the Linux
// player is in the whole-program tests: it finds the disc through the registry's 32-bit view,
// plays the intro, shows the main menu and a data sheet, changes screen on a click, saves with
// F12 the very pixels the Linux player saves on the same disc with the same options, ends with 0
// by its close box, and a second player ends at once with 1.
#include "tests/e2e/player_walk.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_png.h"
#include "tests/wine/wine_prefix.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr const char* saved_line = "LOG_FLOW: Screenshot saved to ";

class player_under_wine : public player_walk {
protected:
    void SetUp() override
    {
        if (windows_build::tree().empty())
            GTEST_SKIP() << "BRIMDISC_WINDOWS_BUILD names no Windows build: the programs under Wine are not tested "
                            "(scripts/windows.sh sets it)";
        ASSERT_TRUE(fs::is_regular_file(windows_build::program("brimdisc"))) << windows_build::program("brimdisc");
        ASSERT_FALSE(shared_disc().empty());
        prefix_ = std::make_unique<wine_prefix>();
        ASSERT_TRUE(prefix_->is_valid()) << "wineboot made no prefix";
    }
    void TearDown() override
    {
        player_walk::TearDown();
        prefix_.reset();
    }

    // The disc as its installer sets it up on Windows, and the launcher's options, in the
    // registry's 32-bit view; then the Windows player, with nothing in the Linux player's store.
    void start_windows_player(int width, int height)
    {
        const std::string disc = windows_path(shared_disc());
        const std::pair<const char*, std::string> values[] = {{"data_lang_none", disc + "\\lang_none\\"},
                                                              {"data_lang_specific", disc + "\\lang_english\\"},
                                                              {"data_movie", disc + "\\movies\\"},
                                                              {"option_resolution", std::to_string(width)},
                                                              {"option_colordepth", "24"},
                                                              {"option_moviesize", "1"}};
        for (const auto& [name, value] : values)
            ASSERT_TRUE(prefix_->set_value(name, value)) << name;
        const std::vector<std::string> command = wine_prefix::command(windows_build::program("brimdisc"));
        program_ = command[0];
        player_args_ = {command.begin() + 1, command.end()};
        env_ = prefix_->env();
        store_names_disc_ = false;
        on_windows_ = true;
        start_player(width, height, shared_disc());
    }
    // The Linux player on the same disc with the same options, its pictures folder in dir_.
    void start_linux_player(int width, int height)
    {
        program_.clear();
        player_args_.clear();
        env_ = {"HOME=" + dir_.file("home"), "XDG_CONFIG_HOME=" + dir_.file("config")};
        dir_.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        store_names_disc_ = true;
        on_windows_ = false;
        start_player(width, height, shared_disc());
    }

    // The paths of the screenshots the log says were saved, in the order saved.
    std::vector<std::string> saved_files() const
    {
        std::vector<std::string> files;
        std::istringstream lines(log_text());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(saved_line);
            if (at == std::string::npos)
                continue;
            std::string path = line.substr(at + std::string(saved_line).size());
            if (!path.empty() && path.back() == '\r')
                path.pop_back();
            files.push_back(prefix_ ? prefix_->linux_path(path) : path);
        }
        return files;
    }
    // Once the screen stands still (two screenshots alike), F12; the picture the player saved,
    // read once its log says the file is written, which shows the screen's background.
    png_picture save_at_rest(const std::string& code)
    {
        x_frame last;
        EXPECT_TRUE(wait_until([&](const x_frame& f) {
            const bool same = last.valid() && f.pixels == last.pixels;
            last = f;
            return same;
        })) << "the screen does not come to rest";
        const size_t before = saved_files().size();
        x_->keys(window_, {"F12"});
        png_picture saved;
        for (int tries = 0; tries < 200 && saved_files().size() == before; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const std::vector<std::string> files = saved_files();
        EXPECT_GT(files.size(), before) << "F12 saved nothing: " << log_text();
        if (files.size() > before) {
            EXPECT_TRUE(read_png(files.back(), saved)) << files.back();
            // On Windows, in the user's pictures folder, which is the prefix's.
            if (on_windows_) {
                EXPECT_EQ(files.back().rfind(prefix_->pictures() + "/Brimdisc/", 0), 0u) << files.back();
            }
        }
        const x_frame as_shown{saved.width, saved.height, saved.pixels};
        EXPECT_TRUE(as_shown.valid() && shows_background(as_shown, code)) << files.back() << " is not " << code;
        return saved;
    }

    // The intro, a click to the main menu, the vel data sheet and the exit screen, each reached by
    // a click on its zone; the still screens are saved; the close box ends the run with 0.
    void walk(std::vector<png_picture>& saved)
    {
        // The intro is a movie: the screen changes between screenshots, and it is no menu.
        x_frame first;
        ASSERT_TRUE(wait_until([&](const x_frame& f) {
            const bool moved =
                first.valid() && f.pixels != first.pixels && !shows(f, "gfx/start/background.bmp") && !menu_position(f);
            first = f;
            return moved;
        })) << "no intro: "
            << log_text();
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
        click_menu_zone("but_dsvel01");
        ASSERT_TRUE(shows_screen("dsvel01")) << log_text();
        saved.push_back(save_at_rest("dsvel01"));
        click_button("dsvel01", "but_esc");
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
        click_menu_zone("but_ex01");
        ASSERT_TRUE(shows_screen("ex01")) << log_text();
        saved.push_back(save_at_rest("ex01"));

        std::string output;
        EXPECT_EQ(
            run_and_capture({test_paths::binary_dir() + "/tests/helpers/close_window", window_}, x_->env(), output), 0)
            << output;
        const std::optional<int> code = wait_for_exit(20000);
        ASSERT_TRUE(code.has_value()) << "the close box did not end the player";
        EXPECT_EQ(*code, 0) << player_output() << log_text();
    }

    std::unique_ptr<wine_prefix> prefix_;
    bool on_windows_ = false;
};

TEST_F(player_under_wine, shows_and_saves_the_screens_as_the_linux_player_does)
{
    std::vector<png_picture> linux_saved, windows_saved;
    start_linux_player(640, 480);
    walk(linux_saved);
    ASSERT_FALSE(HasFailure()) << "the Linux player's walk failed first";
    stop_player();
    fs::remove(dir_.file("log.txt"));

    start_windows_player(640, 480);
    walk(windows_saved);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(windows_saved.size(), linux_saved.size());
    const char* screens[] = {"the vel data sheet", "the exit screen"};
    for (size_t i = 0; i < linux_saved.size(); ++i) {
        SCOPED_TRACE(screens[i]);
        const png_picture& want = linux_saved[i];
        const png_picture& got = windows_saved[i];
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        ASSERT_EQ(got.width, 640);
        size_t differ = 0, first = 0;
        for (size_t p = 0; p < want.pixels.size(); ++p)
            if (got.pixels[p] != want.pixels[p] && differ++ == 0)
                first = p;
        EXPECT_EQ(differ, 0u) << "pixels unlike the Linux player's, the first at (" << first % 640 << ", "
                              << first / 640 << ")";
    }
}

// The launcher's options in the 32-bit view count as the disc's folders do: the player shows the
// large pictures of 1024 x 768, at the colour depth stored.
TEST_F(player_under_wine, takes_its_options_from_the_registry)
{
    start_windows_player(1024, 768);
    EXPECT_TRUE(wait_until([&](const x_frame& f) { return f.width == 1024 && menu_position(f).has_value(); }, 20000))
        << log_text();
    // A colour depth of 24 tries 32 bits first; the default, 16, would try 16.
    EXPECT_NE(log_text().find("Trying 1024x768 32 bpp"), std::string::npos) << log_text();
}

// The mailslot keeps the player single: a second one started beside it ends at once with 1,
// having shown nothing and logged only that.
TEST_F(player_under_wine, a_second_player_ends_at_once_with_1)
{
    start_windows_player(640, 480);
    fs::create_directories(dir_.file("second"));
    child_options options = x_->env();
    options.set_env.insert(options.set_env.end(), prefix_->env().begin(), prefix_->env().end());
    options.unset_env = {"SDL_VIDEODRIVER"};
    options.working_dir = dir_.file("second");
    options.output_file = dir_.file("second.out");
    const std::vector<std::string> command = wine_prefix::command(windows_build::program("brimdisc"));
    child_process second(command[0], command, options);
    ASSERT_TRUE(second.started());
    int code = -1;
    ASSERT_TRUE(second.wait(20000, code)) << "the second player did not end";
    EXPECT_EQ(code, 1) << dir_.read("second.out");
    const std::string log = dir_.read("second/log.txt");
    EXPECT_NE(log.find("Another player is already running; this one ends"), std::string::npos) << log;
    EXPECT_EQ(log.find("Trying"), std::string::npos) << log;
    std::istringstream windows(x_->xdotool({"search", "--onlyvisible", "--name", "^Brimdisc$"}));
    int shown = 0;
    for (std::string line; std::getline(windows, line);)
        shown += !line.empty();
    EXPECT_EQ(shown, 1) << "windows named Brimdisc";
    // The first player goes on.
    EXPECT_FALSE(wait_for_exit(0).has_value());
}

} // namespace
