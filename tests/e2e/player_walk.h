// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real brimdisc on the demo disc, on a private X server, driven with xdotool as a person
// would drive it and watched through screenshots that are compared with the disc's own pictures.
#include "player/tbd_config.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// A decoded picture of the disc, 0xRRGGBB.
struct disc_picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct screen_point {
    int x = 0;
    int y = 0;
};

// A rectangle of the screen: its top left corner and its size.
struct picture_place {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const picture_place&) const = default;
};

class player_walk : public ::testing::Test {
protected:
    void TearDown() override;

    // Sets the disc up in an option store of the test's own and starts the player on it; it looks
    // for discs only in dir_'s "mountinfo" and "media". The
    // test reads the disc's pictures and configs from view when one is given (for a disc that is
    // not in place when the player starts).
    void start_player(int width, int height, const std::string& disc, const std::string& view = "");
    // Ends the player, its X server and its option store, so a test can start another run.
    void stop_player();
    // A copy of the shared demo disc at to, for a test that changes or moves its disc; false
    // when there is no shared disc.
    static bool copy_shared_disc(const std::string& to);
    // The exit code once the player ended within timeout_ms, else nullopt.
    std::optional<int> wait_for_exit(int timeout_ms);
    std::string log_text() const { return dir_.read(work_dir_.empty() ? "log.txt" : work_dir_ + "/log.txt"); }
    // What the player wrote to its standard output and error.
    std::string player_output() const { return dir_.read("player.out"); }

    const tbd_config& config(const std::string& screen);
    const disc_picture& picture(const std::string& name);
    // The middle of a button: its "_pos" plus the middle of its "_box", both from the screen's config.
    screen_point button(const std::string& screen, const std::string& key);

    // Clicks there and moves the pointer on to a resting place where nothing scrolls.
    void click(screen_point p);
    void click_button(const std::string& screen, const std::string& key) { click(button(screen, key)); }

    // Screenshots until the test holds or timeout_ms has passed; the last one stays in frame_.
    bool wait_until(const std::function<bool(const x_frame&)>& test, int timeout_ms = 8000);
    // The share of sampled pixels of the picture, placed at (x, y), that the frame shows exactly,
    // away from the pointer; keyed pictures leave out their magenta pixels.
    double likeness(const x_frame& frame, const disc_picture& p, int x, int y, bool keyed = false) const;
    bool shows(const x_frame& frame, const std::string& name, int x = 0, int y = 0, bool keyed = false,
               double need = 0.97);
    // Waits for the screen's background picture, gfx/<code>/background.bmp, of which a text panel
    // or a highlight may cover a part.
    bool shows_screen(const std::string& code, int timeout_ms = 8000)
    {
        return wait_until([&](const x_frame& f) { return shows_background(f, code); }, timeout_ms);
    }
    bool shows_background(const x_frame& f, const std::string& code)
    {
        return shows(f, "gfx/" + code + "/background.bmp", 0, 0, false, 0.75);
    }
    // The black screen with the white text of the missing-file warning.
    static bool shows_warning(const x_frame& frame);

    // The main menu's scroll position, found by matching its picture against the frame.
    std::optional<int> menu_position(const x_frame& frame);
    // Scrolls the menu until the zone is well inside the screen, then clicks its middle.
    void click_menu_zone(const std::string& zone);
    // The intro plays (the picture changes from one screenshot to the next, with no menu yet),
    // and a click leads to the main menu.
    void play_intro_into_menu();
    // From the main menu to the exit screen, whose escape button must end the run with code 0.
    void leave_through_exit_screen();

    int width_ = 640;
    int height_ = 480;
    // A test may set these before start_player: the player program (empty: the build's) and the
    // directory below dir_ that it runs in, where its log.txt goes (empty: dir_ itself); the words
    // after the program's name; and whether the option store names the disc (else it gets only
    // the launcher's options).
    std::string program_;
    std::string work_dir_;
    std::vector<std::string> player_args_;
    bool store_names_disc_ = true;
    // The title of the first window the program shows, which start_player waits for (the
    // player's; another for a program that starts the player later).
    std::string first_window_ = "Brimdisc";
    // And these: a desktop of another size than the picture (0: the picture's size) and more of
    // the player's environment.
    int desktop_width_ = 0;
    int desktop_height_ = 0;
    std::vector<std::string> env_;
    // A test may set this too: the player as a Wayland client of weston, whose output is a
    // window on the X server, so that the X server's screenshots and xdotool's input reach the
    // player through the compositor; window_ is then weston's window.
    bool on_wayland_ = false;
    // Weston's output scale: the desktop's size is in points, the X screen has its pixels.
    int compositor_scale_ = 1;
    // And its outputs, each of the desktop's size, side by side from left to right.
    int compositor_outputs_ = 1;
    // Where the picture is on the screen, for a player that scales it (width 0: the whole screen,
    // pixel for pixel). Screenshots are sampled back to the picture's pixels at the middle of each
    // one's place, and the pointer goes to the middle of the picture pixel it is aimed at.
    picture_place place_;
    screen_point to_screen(screen_point p) const;
    // The pointer to a point of the picture.
    void move(screen_point p);
    // A screenshot in the picture's pixels.
    x_frame picture_frame();
    temp_dir dir_;
    std::unique_ptr<x_session> x_;
    std::unique_ptr<child_process> compositor_;
    std::string compositor_window_;
    std::unique_ptr<child_process> player_;
    std::string window_;
    x_frame frame_;
    screen_point pointer_;

private:
    void build_menu_picture();
    // Starts weston on the X server with its socket in dir_; the player's environment then names
    // it in place of the X display.
    void start_compositor(child_options& player_options);
    void enter_compositor();
    // Saves frame_ under the build tree for a person to look at.
    void keep_frame();
    int kept_frames_ = 0;
    screen_point rest() const { return {width_ / 2, height_ - 12}; }

    std::unique_ptr<scoped_env> store_;
    std::unique_ptr<disc_view> view_;
    std::map<std::string, tbd_config> configs_;
    std::map<std::string, disc_picture> pictures_;
    disc_picture menu_;
    std::vector<std::array<int, 4>> menu_movies_; // boxes in the picture's coordinates
};
