// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's screens on the real graphics server (SDL's headless driver, frames kept for their
// pixels), with a scripted frame time, movies that play for a set time and paint one colour, and
// sounds that remember whether they play. Files come from memory: small config texts and
// one-colour pictures, so each pixel tells which picture is on top.
#include "interface/tb_interface_windows.h"
#include "player/tbd_application.h"
#include "tests/support/fake_interface.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "video/tb_server_av_video.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A movie of one colour and a set size and length, timed by the interface's scripted clock.
struct test_movie_kind {
    uint32_t colour = 0;
    int width = 0;
    int height = 0;
    float seconds = 0;
};

class test_video_server : public tb_server_av_video {
public:
    using tb_server_av_video::tb_server_av_video;
    bool is_valid() override { return true; }
};

class test_movie : public tb_avclip_video {
public:
    test_movie(test_video_server& server, const test_movie_kind& kind, const double& clock);
    bool play(float start) override;
    void stop() override;
    void set_loop(bool on) override { loop = on; }
    bool is_playing() override;
    bool is_valid() override { return true; }
    void set_visible(bool) override {}
    void set_async_update(bool on) override { async = on; }
    void draw_at(tb_pixel_point p) override;
    void draw_in(tb_pixel_point p0, tb_pixel_point p1) override;

    test_movie_kind kind;
    bool loop = false;
    bool async = false;
    int plays = 0;

private:
    void fill(tb_pixel_point p0, tb_pixel_point p1);
    const double& clock_;
    bool running_ = false;
    double started_ = 0;
    double position_ = 0; // where a stopped movie stands
};

class screen_interface : public tb_interface_windows {
public:
    screen_interface(const interface_settings& settings, const tb_platform_options& options);
    ~screen_interface() override;

    tb_sfx_server* sfx() override { return &sounds; }
    std::unique_ptr<tb_avclip_video> create_movie(tb_file* file) override;
    float frame_time() override;
    void update() override;

    // Seconds the next frame_time calls give; 0.01 once they run out.
    std::deque<float> frame_times;
    double clock = 0;
    // Run on every message pump with the number of pumps so far.
    std::function<void(int pump)> on_pump;
    int pumps = 0;
    // Ends the missing-file warning at once with Escape, remembering that it came up.
    bool escape_missing = true;
    bool missing_seen = false;
    std::map<std::string, test_movie_kind> movie_kinds;
    // Every movie file the player asked to open, in order, and a hook run at each.
    std::vector<std::string> opened_movies;
    std::function<void(const std::string& name)> on_open_movie;
    std::vector<test_movie*> movies;
    fake_sfx_server sounds;

private:
    std::unique_ptr<test_video_server> video_;
};

class screen_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application at the resolution, with the files of files_ and the builder's screens.
    void start(int width, int height, const std::function<void(tbd_application&)>& builder);
    // Pumps, input and frames: before_frame(i) runs before frame i (from 0), after frame i - 1.
    // Gives the number of frames begun; fewer when the program ended on its own.
    int run_frames(int frames, float dt = 0.01f, const std::function<void(int frame)>& before_frame = {});

    void add_file(const std::string& name, const std::string& bytes) { files_[name] = bytes; }
    // A 24-bit BMP of one colour, 0xRRGGBB; magenta is the colour key.
    void add_picture(const std::string& name, int width, int height, uint32_t colour);
    void add_movie(const std::string& name, const test_movie_kind& kind);
    // The whole screen tree, with the files of add_tree_files.
    void start_tree(int width = 640, int height = 480);
    // An empty config.ini for every screen not given one and the cursor sheet of hand_colour
    // cells unless given, with what the menu and the start picture need besides.
    void add_tree_files(int width, int height);

    void move(int x, int y);
    void press(uint32_t code);
    void release(uint32_t code);
    void click(int x, int y);

    // A pixel of the last presented frame as 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    void save_frame(const std::string& path) const;
    tbd_engine& engine() { return *app_->engine; }
    screen_interface& platform() { return *platform_; }
    tbd_node* node(const std::string& path) { return engine().find_node(path, nullptr); }
    template <class T> T* node_as(const std::string& path) { return dynamic_cast<T*>(node(path)); }
    std::string log_text() const { return work_dir_.read("log.txt"); }

    // Frames kept for their pixels, not paced; declared first, as it must outlive the application.
    tb_platform_options options_{
        .window = {.pacing = false, .keep_frames = true, .view = {}}, .display = {}, .movie_clock = nullptr};
    std::unique_ptr<tbd_application> app_;
    screen_interface* platform_ = nullptr;
    // Makes the screen_interface the application runs on.
    tbd_engine::interface_factory_t factory_;
    std::map<std::string, std::string> files_;
    std::map<std::string, test_movie_kind> movie_kinds_;
    // Given to the interface as its on_open_movie.
    std::function<void(const std::string& name)> platform_hook_;

private:
    temp_dir work_dir_;
    std::string old_dir_;
    std::unique_ptr<scoped_env> store_place_;
};

// The colour of cell `frame` of the test cursor sheet; the right half of each cell is magenta.
uint32_t hand_colour(int frame);
constexpr uint32_t magenta = 0xFF00FF;

// The bytes of a 24-bit BMP whose pixel (x, y) is colour(x, y), 0xRRGGBB.
std::string make_test_bmp(int width, int height, const std::function<uint32_t(int x, int y)>& colour);
