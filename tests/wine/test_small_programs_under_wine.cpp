// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows launcher and start program under Wine on a private X server: their dialogs show
// and draw themselves, the launcher's options land in the registry, where the player reads
// them, its Start runs the Windows player beside it, and the start program sets a disc up that
// no installer has (a message says the installation is complete), or runs the installed
// launcher.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/x_session.h"
#include "tests/tools/demo_disc_fixture.h"
#include "tests/wine/wine_prefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr const char* main_title = "Brimdisc launcher";
constexpr const char* options_title = "Brimdisc options";

// A control's box in dialog units, and the dialog's size in them (the dialogs' resources).
struct unit_box {
    int x, y, w, h;
};
const std::map<std::string, unit_box> main_controls = {
    {"Start", {53, 93, 95, 16}}, {"Options", {53, 115, 95, 16}}, {"Exit", {53, 137, 95, 16}}};
constexpr unit_box main_size = {0, 0, 202, 172};
const std::map<std::string, unit_box> option_controls = {{"16 bits", {98, 20, 37, 10}},
                                                         {"24 bits", {160, 20, 37, 10}},
                                                         {"1024x768", {159, 45, 47, 10}},
                                                         {"large", {160, 68, 31, 10}},
                                                         {"Continue", {67, 95, 95, 16}}};
constexpr unit_box options_size = {0, 0, 229, 132};

bool eventually(const std::function<bool()>& done, int timeout_ms = 15000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class small_programs_under_wine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (windows_build::tree().empty())
            GTEST_SKIP() << "BRIMDISC_WINDOWS_BUILD names no Windows build: the programs under Wine are not tested "
                            "(scripts/windows.sh sets it)";
        for (const char* name : {"brimdisc", "launcher", "cdstart"})
            ASSERT_TRUE(fs::is_regular_file(windows_build::program(name))) << windows_build::program(name);
        ASSERT_FALSE(shared_disc().empty());
        prefix_ = std::make_unique<wine_prefix>();
        ASSERT_TRUE(prefix_->is_valid()) << "wineboot made no prefix";
        ASSERT_TRUE(x_.is_valid());
        // Installed: the programs in one folder.
        fs::create_directories(dir_.file("install"));
        for (const char* name : {"brimdisc", "launcher", "cdstart"})
            fs::copy_file(windows_build::program(name), dir_.file(std::string("install/") + name + ".exe"));
    }
    // The disc's folders in the registry's 32-bit view, as the disc's installer leaves them.
    void install_disc()
    {
        const std::string disc = windows_path(shared_disc());
        for (const auto& [name, value] :
             std::map<std::string, std::string>{{"data_lang_none", disc + "\\lang_none\\"},
                                                {"data_lang_specific", disc + "\\lang_english\\"},
                                                {"data_movie", disc + "\\movies\\"}})
            ASSERT_TRUE(prefix_->set_value(name, value)) << name;
    }
    void TearDown() override
    {
        programs_.clear();
        prefix_.reset();
    }

    // A Windows program under Wine, in the working directory given (a path, or a folder of dir_).
    child_process& start(const std::string& program, const std::string& working_dir)
    {
        child_options options = x_.env();
        options.set_env.insert(options.set_env.end(), prefix_->env().begin(), prefix_->env().end());
        options.set_env.push_back("SDL_AUDIODRIVER=dummy");
        options.unset_env = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
        options.working_dir = working_dir.starts_with("/") ? working_dir : dir_.file(working_dir);
        fs::create_directories(options.working_dir);
        options.output_file = dir_.file("output");
        const std::vector<std::string> command = wine_prefix::command(program);
        programs_.push_back(std::make_unique<child_process>(command[0], command, options));
        return *programs_.back();
    }

    x_geometry window_geometry(const std::string& id)
    {
        return read_window_geometry(x_.xdotool({"getwindowgeometry", "--shell", id}));
    }
    // The middle of a control, from the window's size in pixels and the dialog's in units.
    void click(const std::string& title, const unit_box& control, const unit_box& size)
    {
        const std::string id = x_.find_window(title, 20000);
        ASSERT_FALSE(id.empty()) << title << " not shown; " << diagnosis();
        const x_geometry g = window_geometry(id);
        const int x = (control.x * 2 + control.w) * g.width / (size.w * 2);
        const int y = (control.y * 2 + control.h) * g.height / (size.h * 2);
        x_.xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "click", "1"});
    }
    // Whether the screen shows the radio button's dot: dark pixels in the square left of its
    // caption, which only a dialog that has drawn itself shows.
    bool shows_dot(const std::string& title, const unit_box& radio, const unit_box& size)
    {
        const x_geometry g = window_geometry(x_.find_window(title, 0));
        const x_frame shot = x_.screenshot();
        const int left = g.x + radio.x * g.width / size.w;
        const int middle = g.y + (radio.y * 2 + radio.h) * g.height / (size.h * 2);
        int dark = 0;
        for (int y = middle - 7; y <= middle + 7; ++y)
            for (int x = left; x < left + 15; ++x)
                if (x >= 0 && y >= 0 && x < shot.width && y < shot.height) {
                    const uint32_t p = shot.at(x, y);
                    dark += (p >> 16 & 0xFF) < 48 && (p >> 8 & 0xFF) < 48 && (p & 0xFF) < 48;
                }
        return dark >= 9;
    }
    bool stored(const std::string& name, const std::string& value)
    {
        return eventually([&] { return prefix_->value(name) == value; });
    }
    // Visible windows of the process.
    std::string windows_of(const child_process& program)
    {
        return x_.xdotool({"search", "--onlyvisible", "--pid", std::to_string(program.pid())});
    }
    std::string diagnosis()
    {
        return "output: " + dir_.read("output") +
               "; windows: " + x_.xdotool({"search", "--onlyvisible", "--name", "."});
    }
    std::string close_box(const std::string& window)
    {
        std::string output;
        run_and_capture({test_paths::binary_dir() + "/tests/helpers/close_window", window}, x_.env(), output);
        return output;
    }

    temp_dir dir_;
    std::unique_ptr<wine_prefix> prefix_;
    x_session x_{1024, 768};
    std::vector<std::unique_ptr<child_process>> programs_;
};

// Each click on a radio button of the options is stored at once, where the player reads it;
// Start runs the player beside the launcher, which plays the disc with those options.
TEST_F(small_programs_under_wine, the_launchers_options_reach_the_player_it_starts)
{
    install_disc();
    child_process& launcher = start(dir_.file("install/launcher.exe"), "install");
    ASSERT_TRUE(launcher.started());
    click(main_title, main_controls.at("Options"), main_size);
    ASSERT_FALSE(x_.find_window(options_title, 20000).empty()) << diagnosis();
    // The dialog draws itself, with no event but its showing (the pointer stays where it clicked,
    // away from the dot): nothing stored shows the defaults.
    EXPECT_TRUE(eventually([&] { return shows_dot(options_title, option_controls.at("16 bits"), options_size); }))
        << "the options dialog does not draw itself";
    EXPECT_FALSE(prefix_->value("option_resolution").has_value()) << "stored before any click";
    const std::pair<const char*, std::pair<const char*, const char*>> choices[] = {
        {"1024x768", {"option_resolution", "1024"}},
        {"24 bits", {"option_colordepth", "24"}},
        {"large", {"option_moviesize", "2"}}};
    for (const auto& [caption, value] : choices) {
        click(options_title, option_controls.at(caption), options_size);
        EXPECT_TRUE(stored(value.first, value.second))
            << caption << ": " << value.first << " is " << prefix_->value(value.first).value_or("(none)");
    }
    click(options_title, option_controls.at("Continue"), options_size);
    click(main_title, main_controls.at("Start"), main_size);
    int code = -1;
    ASSERT_TRUE(launcher.wait(20000, code)) << "Start did not end the launcher";
    EXPECT_EQ(code, 0);

    // The player beside the launcher, with the options stored: 1024 x 768, and a colour depth
    // of 24, which tries 32 bits first (16, the default, would try 16).
    const std::string player = x_.find_window("Brimdisc", 30000);
    ASSERT_FALSE(player.empty()) << "Start ran no player; " << diagnosis();
    EXPECT_TRUE(eventually([&] {
        return dir_.read("install/log.txt").find("Trying 1024x768 32 bpp") != std::string::npos;
    })) << dir_.read("install/log.txt");
    close_box(player);
    EXPECT_TRUE(eventually([&] { return x_.find_window("Brimdisc", 0).empty(); })) << "the player did not end";
}

// Installed (the registry's "startdir"), the start program runs the launcher of that folder and
// ends; the launcher's dialog shows.
TEST_F(small_programs_under_wine, the_start_program_runs_the_installed_launcher)
{
    install_disc();
    ASSERT_TRUE(prefix_->set_value("startdir", windows_path(dir_.file("install"))));
    child_process& cdstart = start(windows_build::program("cdstart"), "cd");
    int code = -1;
    ASSERT_TRUE(cdstart.wait(30000, code)) << "the start program did not end";
    EXPECT_EQ(code, 0);
    const std::string launcher = x_.find_window(main_title, 30000);
    ASSERT_FALSE(launcher.empty()) << diagnosis();
    close_box(launcher);
    EXPECT_TRUE(eventually([&] { return x_.find_window(main_title, 0).empty(); })) << "the launcher did not end";
}

// From the root of a disc that no installer has set up (its setup program is not there), the
// start program beside the installed launcher sets the disc up itself, and on a system Wine
// reports as a current one installs nothing and only says that the installation is complete;
// OK ends it with 0. The next start from the disc runs that launcher.
TEST_F(small_programs_under_wine, the_start_program_sets_a_disc_up_and_next_runs_the_launcher)
{
    child_process& first = start(dir_.file("install/cdstart.exe"), shared_disc());
    ASSERT_TRUE(first.started());
    std::string message;
    ASSERT_TRUE(eventually([&] { return !(message = windows_of(first)).empty(); }, 30000))
        << "no message; " << diagnosis();
    message = message.substr(0, message.find('\n'));
    EXPECT_EQ(x_.xdotool({"getwindowname", message}), "Brimdisc\n");
    x_.xdotool({"windowfocus", message, "key", "Return"});
    int code = -1;
    ASSERT_TRUE(first.wait(20000, code)) << "one OK did not end the start program: a second message? " << diagnosis();
    EXPECT_EQ(code, 0) << "the disc was not set up";
    EXPECT_TRUE(x_.find_window(main_title, 0).empty()) << "the launcher ran before the disc was installed";
    const std::string disc = windows_path(shared_disc());
    EXPECT_EQ(prefix_->value("data_lang_none").value_or("(none)").rfind(disc, 0), 0u)
        << prefix_->value("data_lang_none").value_or("(none)");
    EXPECT_NE(prefix_->value("startdir").value_or("(none)").find(windows_path(dir_.file("install"))), std::string::npos)
        << prefix_->value("startdir").value_or("(none)");

    child_process& second = start(dir_.file("install/cdstart.exe"), shared_disc());
    ASSERT_TRUE(second.wait(30000, code)) << "the second start did not end";
    EXPECT_EQ(code, 0);
    const std::string launcher = x_.find_window(main_title, 30000);
    ASSERT_FALSE(launcher.empty()) << "the second start ran no launcher; " << diagnosis();
    close_box(launcher);
    EXPECT_TRUE(eventually([&] { return x_.find_window(main_title, 0).empty(); })) << "the launcher did not end";
}

} // namespace
