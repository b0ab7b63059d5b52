// SPDX-License-Identifier: GPL-3.0-or-later
// The player on a desktop of another shape than its picture (1920 x 1080 for 640 x 480, so the
// bars are at the sides): each scaling puts the picture where it should be, Alt+Enter and F11
// switch to a window and back with the picture kept and clicks landing on the right zones, the
// choice is kept for the next start, F12 saves the frame as shown, and none of the window keys
// reaches the screens.
#include "platform/system/tb_registry.h"
#include "player/tbd_settings.h"
#include "tests/e2e/player_walk.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_png.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

constexpr int desk_w = 1920, desk_h = 1080;
using place = picture_place;

// Where a 640 x 480 picture is on the 1920 x 1080 screen.
constexpr place full_aspect{240, 0, 1440, 1080};
constexpr place full_integer{320, 60, 1280, 960};
constexpr place full_stretch{0, 0, 1920, 1080};
// The window: twice the picture, in the middle of the desktop.
constexpr place window_place{320, 60, 1280, 960};

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class window_modes : public player_walk {
protected:
    // Starts the player on the shared disc, with these words, its pictures folder set by the
    // user's user-dirs.dirs. Sharp pixels unless the words say otherwise, so that every picture
    // pixel shows exactly on screen.
    void start(std::vector<std::string> words, const place& expected)
    {
        ASSERT_FALSE(shared_disc().empty());
        desktop_width_ = desk_w;
        desktop_height_ = desk_h;
        player_args_ = std::move(words);
        env_ = {"HOME=" + dir_.file("home"), "XDG_CONFIG_HOME=" + dir_.file("config")};
        dir_.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        place_ = expected;
        start_player(640, 480, shared_disc());
    }
    std::string pictures() const { return dir_.file("home/Bilder/Brimdisc"); }

    // The window's place on the screen, as the X server has it.
    place window_geometry()
    {
        std::istringstream shell(x_->xdotool({"getwindowgeometry", "--shell", window_}));
        place p;
        for (std::string line; std::getline(shell, line);) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string name = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (name == "X")
                p.left = value;
            else if (name == "Y")
                p.top = value;
            else if (name == "WIDTH")
                p.width = value;
            else if (name == "HEIGHT")
                p.height = value;
        }
        return p;
    }
    bool window_becomes(const place& expected)
    {
        for (int tries = 0; tries < 100; ++tries) {
            if (window_geometry() == expected)
                return true;
            sleep_ms(50);
        }
        return false;
    }

    bool log_shows(const std::string& line)
    {
        for (int tries = 0; tries < 100; ++tries) {
            if (log_text().find(line) != std::string::npos)
                return true;
            sleep_ms(50);
        }
        return false;
    }

    void through_the_intro()
    {
        ASSERT_TRUE(wait_until([&](const x_frame& f) {
            return !shows(f, "gfx/start/background.bmp") && !menu_position(f);
        })) << log_text();
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
    }

    // No lit pixel of the screen outside the picture's place (every third one looked at).
    bool black_around(const x_frame& screen, const place& p) const
    {
        for (int y = 0; y < screen.height; y += 3)
            for (int x = 0; x < screen.width; x += 3) {
                const bool inside = x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
                if (!inside && screen.at(x, y) != 0)
                    return false;
            }
        return true;
    }

    std::vector<std::filesystem::path> screenshot_files() const
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(pictures()))
            for (const auto& entry : std::filesystem::directory_iterator(pictures()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Presses the key and waits for the screenshot file it saves.
    std::filesystem::path save_screenshot(const std::string& key = "F12")
    {
        const size_t before = screenshot_files().size();
        x_->keys(window_, {key});
        for (int tries = 0; tries < 100; ++tries) {
            const std::vector<std::filesystem::path> files = screenshot_files();
            if (files.size() > before) {
                for (const auto& f : files)
                    if (log_text().find("LOG_FLOW: Screenshot saved to " + f.string()) != std::string::npos &&
                        std::find(seen_.begin(), seen_.end(), f) == seen_.end()) {
                        seen_.push_back(f);
                        return f;
                    }
            }
            sleep_ms(50);
        }
        return {};
    }

    std::vector<std::filesystem::path> seen_;
};

class scaled_player : public window_modes, public ::testing::WithParamInterface<const char*> {};

TEST_P(scaled_player, puts_the_picture_in_its_place_and_saves_it_as_shown)
{
    const std::string scale = GetParam();
    const place expected = scale == "aspect" ? full_aspect : scale == "integer" ? full_integer : full_stretch;
    start({"--scale", scale, "--filter", "nearest"}, expected);
    through_the_intro();
    EXPECT_TRUE(black_around(x_->screenshot(), expected)) << "a border that is not black";

    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01"));
    // The exit screen stands still: the file and the screen show the same frame, pixel for pixel.
    sleep_ms(300);
    const std::filesystem::path file = save_screenshot();
    ASSERT_FALSE(file.empty()) << log_text();
    const x_frame shown = picture_frame();
    png_picture saved;
    ASSERT_TRUE(read_png(file.string(), saved));
    ASSERT_EQ(saved.width, 640);
    ASSERT_EQ(saved.height, 480);
    ASSERT_EQ(shown.pixels.size(), saved.pixels.size());
    size_t different = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        different += shown.pixels[i] != saved.pixels[i];
    EXPECT_EQ(different, 0u);

    click_button("ex01", "but_esc");
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << player_output();
}

INSTANTIATE_TEST_SUITE_P(scalings, scaled_player, ::testing::Values("aspect", "integer", "stretch"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(window_modes, switching_keeps_the_picture_and_clicks_land_on_their_zones)
{
    start({"--filter", "nearest"}, full_aspect);
    ASSERT_TRUE(window_becomes({0, 0, desk_w, desk_h}));
    through_the_intro();

    // F11: a window twice the picture's size in the middle, the menu where it was.
    const std::optional<int> menu_before = menu_position(frame_);
    x_->keys(window_, {"F11"});
    ASSERT_TRUE(window_becomes(window_place)) << log_text();
    place_ = window_place;
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f) == menu_before; }));

    // A window made wider than the picture's shape: bars at its sides, clicks still land.
    x_->xdotool({"windowsize", window_, "1600", "1000"});
    ASSERT_TRUE(window_becomes({320, 60, 1600, 1000}));
    place_ = {320 + 133, 60, 1333, 1000};
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01")) << "the click in the window missed the exit zone";

    // Alt+Enter: full screen again, the same screen, and the escape button ends the run.
    x_->keys(window_, {"alt+Return"});
    ASSERT_TRUE(window_becomes({0, 0, desk_w, desk_h}));
    place_ = full_aspect;
    ASSERT_TRUE(shows_screen("ex01"));
    click_button("ex01", "but_esc");
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "the click in full screen missed the escape button";
    EXPECT_EQ(*code, 0) << player_output();

    const std::string log = log_text();
    EXPECT_NE(log.find("LOG_FLOW: Window mode: windowed"), std::string::npos) << log;
    EXPECT_NE(log.find("LOG_FLOW: Window mode: full screen"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOG_WARNING"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
}

TEST_F(window_modes, the_mode_is_kept_for_the_next_start_and_the_command_line_is_for_one_run)
{
    const std::string close_window = test_paths::binary_dir() + "/tests/helpers/close_window";
    auto end_player = [&] {
        std::string out;
        ASSERT_EQ(run_and_capture({close_window, window_}, x_->env(), out), 0) << out;
        const std::optional<int> code = wait_for_exit(10000);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << player_output();
    };
    auto stored_mode = [] {
        std::string text;
        read_registry_value(brimdisc_registry_key, "window_mode", text, 32);
        return text;
    };

    start({}, full_aspect);
    ASSERT_TRUE(window_becomes({0, 0, desk_w, desk_h}));
    x_->keys(window_, {"F11"});
    ASSERT_TRUE(window_becomes(window_place));
    end_player();
    EXPECT_EQ(stored_mode(), "windowed");

    start({}, window_place);
    ASSERT_TRUE(window_becomes(window_place)) << "the second start is not in a window";
    end_player();

    start({"--fullscreen"}, full_aspect);
    ASSERT_TRUE(window_becomes({0, 0, desk_w, desk_h}));
    end_player();
    EXPECT_EQ(stored_mode(), "windowed") << "a choice for one run was kept";
}

TEST_F(window_modes, the_window_keys_never_reach_the_screens)
{
    start({"--filter", "nearest"}, full_aspect);
    through_the_intro();
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01"));
    const std::string first(1, char(std::tolower(tbd_settings::first_hidden_key)));
    const std::string second(1, char(std::tolower(tbd_settings::second_hidden_key)));
    const screen_point free_space{600, 60};

    // Another key between the two of the hidden sequence breaks it...
    x_->keys(window_, {first, "F5", second});
    click(free_space);
    sleep_ms(500);
    ASSERT_TRUE(shows_screen("ex01"));
    ASSERT_FALSE(shows_background(frame_, "hc01"));

    // ...the window keys do not.
    x_->keys(window_, {first, "F12", "Print", "F11", "F11", "F9", "F9", "F9", "F8", "F8", "F8", second});
    // The window is full screen before the keys as after them: wait for the last key's log line,
    // so that the click goes to the window the keys have left.
    ASSERT_TRUE(log_shows("LOG_FLOW: Window filter: nearest")) << log_text();
    ASSERT_TRUE(window_becomes({0, 0, desk_w, desk_h}));
    click(free_space);
    ASSERT_TRUE(shows_screen("hc01")) << log_text();
    EXPECT_EQ(screenshot_files().size(), 2u);

    click_button("hc01", "but_esc");
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << player_output();
}

TEST(player_view_options, a_wrong_value_is_refused_before_anything_starts)
{
    temp_dir dir;
    child_options options;
    options.working_dir = dir.path();
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("none.reg"), "XDG_STATE_HOME=" + dir.file("state")};
    options.output_file = dir.file("out");
    options.error_file = dir.file("err");
    const struct {
        std::vector<std::string> words;
        std::string line;
    } cases[] = {
        {{"--scale", "zoom"}, "brimdisc: invalid value 'zoom' for --scale (aspect, integer or stretch)"},
        {{"--filter=bicubic"}, "brimdisc: invalid value 'bicubic' for --filter (linear, nearest or sharp)"},
        {{"--windowed", "--scale"}, "brimdisc: option --scale needs a value"},
        {{"--display", "second"}, "brimdisc: invalid value 'second' for --display (a display's number, 0 the first)"},
        {{"--display=-1"}, "brimdisc: invalid value '-1' for --display (a display's number, 0 the first)"},
        {{"--display"}, "brimdisc: option --display needs a value"},
        {{"--window"}, "brimdisc: unknown option --window"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir.file("err"));
        std::vector<std::string> args{"brimdisc"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        child_process player(test_paths::binary_dir() + "/brimdisc/brimdisc", args, options);
        int code = -1;
        ASSERT_TRUE(player.wait(10000, code));
        EXPECT_EQ(code, 2) << c.line;
        EXPECT_EQ(dir.read("err"), c.line + "\nTry 'brimdisc --help' for more information.\n");
        EXPECT_EQ(dir.read("out"), "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("state")));
}

} // namespace
