// SPDX-License-Identifier: GPL-3.0-or-later
// The player as a Wayland client of weston (its X backend on the test's X server gives it a
// seat): full screen at the start, a click changes the screen, F11 goes to a window and back,
// F12 saves the picture, SIGTERM ends the run with code 0, and the software renderer asked for
// is the one made. A compositor without a seat (weston's headless backend) ends the player with
// the fatal message and code 1, never with a crash.
#include "tests/e2e/player_walk.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_png.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

constexpr int desk_w = 1024, desk_h = 768;

class player_wayland : public player_walk {
protected:
    bool log_shows(const std::string& line)
    {
        for (int tries = 0; tries < 100; ++tries) {
            if (log_text().find(line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::filesystem::path first_screenshot() const
    {
        const std::string folder = dir_.file("home/Pictures/Brimdisc");
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                return entry.path();
        return {};
    }
    // Weston has the X keyboard focus from its start (player_walk); the keys go there as they are.
    void press(const std::string& key) { x_->xdotool({"key", key}); }
};

TEST_F(player_wayland, plays_full_screen_switches_to_a_window_and_back_and_ends_on_sigterm)
{
    ASSERT_FALSE(shared_disc().empty());
    on_wayland_ = true;
    desktop_width_ = desk_w;
    desktop_height_ = desk_h;
    player_args_ = {"--fullscreen", "--filter", "nearest"};
    env_ = {"HOME=" + dir_.file("home"), "XDG_CONFIG_HOME=" + dir_.file("config"), "SDL_RENDER_DRIVER=software"};
    place_ = {0, 0, desk_w, desk_h};
    start_player(640, 480, shared_disc());

    // Full screen: the menu over the whole output, and a click on one of its zones leads on.
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }, 20000)) << log_text();
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01")) << log_text();

    // The file is read once it is whole; a key that the nested compositor lost under load is
    // pressed again.
    png_picture saved;
    bool read = false;
    for (int tries = 0; tries < 150 && !read; ++tries) {
        if (tries % 50 == 0)
            press("F12");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::filesystem::path shot = first_screenshot();
        read = !shot.empty() && read_png(shot.string(), saved);
    }
    ASSERT_TRUE(read) << log_text();
    EXPECT_EQ(saved.width, 640);
    EXPECT_EQ(saved.height, 480);

    // F11: a window, so the picture no longer covers the output; F11 again: full screen again.
    press("F11");
    ASSERT_TRUE(log_shows("LOG_FLOW: Window mode: windowed")) << log_text();
    EXPECT_TRUE(wait_until([&](const x_frame& f) { return !shows_background(f, "ex01"); })) << "still full screen";
    press("F11");
    ASSERT_TRUE(log_shows("LOG_FLOW: Window mode: full screen")) << log_text();
    EXPECT_TRUE(shows_screen("ex01")) << "not full screen again";

    ASSERT_TRUE(player_->signal(SIGTERM));
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << player_output();
    const std::string log = log_text();
    EXPECT_NE(log.find("LOG_FLOW: Renderer: software\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
}

// Weston's output scaled by 2: the player draws the desktop's pixels, not its points, and a
// click still lands on its zone.
TEST_F(player_wayland, draws_every_pixel_of_a_desktop_scaled_by_2_and_clicks_land)
{
    ASSERT_FALSE(shared_disc().empty());
    on_wayland_ = true;
    compositor_scale_ = 2;
    desktop_width_ = desk_w;
    desktop_height_ = desk_h;
    player_args_ = {"--fullscreen", "--filter", "nearest"};
    // SDL's software renderer draws at the window's points on Wayland; OpenGL has its pixels.
    env_ = {"HOME=" + dir_.file("home"), "XDG_CONFIG_HOME=" + dir_.file("config"), "SDL_RENDER_DRIVER=opengl"};
    place_ = {0, 0, desk_w * 2, desk_h * 2};
    start_player(640, 480, shared_disc());
    ASSERT_TRUE(log_shows("LOG_FLOW: Window: 1024x768 points, 2048x1536 pixels")) << log_text();
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }, 20000)) << log_text();
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01")) << log_text();
    click_button("ex01", "but_esc");
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "the click missed the escape button";
    EXPECT_EQ(*code, 0) << player_output();
}

// Two outputs side by side: --display 1 puts the picture on the second, F11 to a window and back
// keeps it there, and clicks land on it.
TEST_F(player_wayland, goes_full_screen_on_the_display_asked_for)
{
    ASSERT_FALSE(shared_disc().empty());
    on_wayland_ = true;
    compositor_outputs_ = 2;
    desktop_width_ = 640;
    desktop_height_ = 480;
    player_args_ = {"--fullscreen", "--display", "1"};
    env_ = {"HOME=" + dir_.file("home"), "XDG_CONFIG_HOME=" + dir_.file("config")};
    place_ = {640, 0, 640, 480};
    start_player(640, 480, shared_disc());
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }, 20000)) << log_text();
    EXPECT_NE(log_text().find("LOG_FLOW: Display: 1 of 2"), std::string::npos) << log_text();
    press("F11");
    ASSERT_TRUE(log_shows("LOG_FLOW: Window mode: windowed")) << log_text();
    press("F11");
    ASSERT_TRUE(log_shows("LOG_FLOW: Window mode: full screen")) << log_text();
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01")) << log_text();
    click_button("ex01", "but_esc");
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "the click missed the escape button";
    EXPECT_EQ(*code, 0) << player_output();
}

TEST(player_wayland_without_seat, ends_with_the_fatal_message_and_code_1)
{
    temp_dir dir;
    child_options options;
    options.set_env = {"XDG_RUNTIME_DIR=" + dir.path(), "BRIMDISC_REGISTRY=" + dir.file("none.reg"),
                       "SDL_AUDIODRIVER=dummy"};
    options.unset_env = {"DISPLAY", "SDL_VIDEODRIVER"};
    options.working_dir = dir.path();
    child_options weston_options = options;
    weston_options.output_file = dir.file("weston.out");
    child_process weston(
        "/usr/bin/weston",
        {"weston", "--no-config", "--backend=headless-backend.so", "--socket=wayland-bare", "--idle-time=0"},
        weston_options);
    ASSERT_TRUE(weston.started());
    for (int tries = 0; tries < 200 && !std::filesystem::exists(dir.file("wayland-bare")); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(std::filesystem::exists(dir.file("wayland-bare"))) << dir.read("weston.out");

    options.set_env.push_back("WAYLAND_DISPLAY=wayland-bare");
    options.output_file = dir.file("output");
    child_process player(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, options);
    ASSERT_TRUE(player.started());
    int code = -1;
    ASSERT_TRUE(player.wait(10000, code));
    EXPECT_EQ(code, 1) << dir.read("output");
    const std::string log = dir.read("log.txt");
    EXPECT_NE(log.find("the Wayland desktop has no seat"), std::string::npos) << log;
    EXPECT_NE(log.find("LOG_ERROR: Fatal-error: Fatal-error: Could not initialize DirectDraw."), std::string::npos)
        << log;
}

} // namespace
