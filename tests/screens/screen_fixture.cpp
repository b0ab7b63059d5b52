// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/screens/screen_fixture.h"

#include "core/tb_ppm.h"
#include "core/tb_saturate.h"
#include "files/tb_file.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "platform/display/tb_window.h"
#include "platform/system/tb_registry.h"
#include "screens/screen_map.h"
#include "screens/screen_tree.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_images.h"

#include <algorithm>
#include <filesystem>

// Runs the whole application for a test on a scripted clock. start builds it through factory_,
// which keeps a pointer to the new screen_interface, and the screen builder hands over movie kinds
// and files before the test's own screens are made. run_frames then queues frame times and runs
// the engine: update calls the hook in which a test acts, and frame_time moves the clock. The
// movies hold a reference to that clock, so they advance only as frame times are given out, and
// pixel reads the result from the last frame kept.
test_movie::test_movie(test_video_server& server, const test_movie_kind& kind, const double& clock)
    : tb_avclip_video(server), kind(kind), clock_(clock)
{
}

bool test_movie::play(float start)
{
    // A negative start resumes from the kept position. A movie stopped at 2 s and resumed at clock
    // 10 gets started_ = 8, so its elapsed time goes on from 2.
    if (start >= 0)
        position_ = start;
    started_ = clock_ - position_;
    running_ = true;
    ++plays;
    return true;
}

void test_movie::stop()
{
    // Only a running movie updates its position; a second stop would otherwise count the time
    // spent standing still.
    if (running_)
        position_ = clock_ - started_;
    running_ = false;
}

bool test_movie::is_playing()
{
    // running_ stays set when the movie runs out, so the end is found from the clock: 3 seconds
    // begun at clock 10 are over at 13, unless it loops.
    return running_ && (loop || clock_ - started_ < double(kind.seconds));
}

void test_movie::draw_at(tb_pixel_point p)
{
    // A movie placed at the far end of int still ends there.
    fill(p, {tb_saturate_add(p.x, kind.width), tb_saturate_add(p.y, kind.height)});
}

void test_movie::draw_in(tb_pixel_point p0, tb_pixel_point p1)
{
    fill(p0, p1);
}

void test_movie::fill(tb_pixel_point p0, tb_pixel_point p1)
{
    auto gfx = static_cast<tb_server_gfx_ddraw*>(video_server.target);
    dd_surface* surface = gfx->target();
    if (!surface)
        return;
    // The rectangle is clipped to the surface before the blit. On a 640x480 surface, (-10, 5) to
    // (30, 25) becomes (0, 5) to (30, 25); one starting at x = 700 has its right edge cut to 640
    // and nothing is left to fill.
    const tb_rect r{std::max(p0.x, 0), std::max(p0.y, 0), std::min(p1.x, int32_t(surface->width())),
                    std::min(p1.y, int32_t(surface->height()))};
    if (r.empty())
        return;
    dd_blt_fx fx;
    fx.fill_color = kind.colour;
    surface->blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

screen_interface::screen_interface(const interface_settings& settings, const tb_platform_options& options)
    : tb_interface_windows(settings, options)
{
    // Without a graphics server there is no video server either, and create_movie then gives null.
    if (gfx())
        video_ = std::make_unique<test_video_server>(gfx());
}

screen_interface::~screen_interface() = default;

std::unique_ptr<tb_avclip_video> screen_interface::create_movie(tb_file* file)
{
    // The request is noted and the hook run before anything is checked, so a movie that cannot be
    // opened is recorded too.
    opened_movies.push_back(file->name());
    if (on_open_movie)
        on_open_movie(file->name());
    auto kind = movie_kinds.find(file->name());
    if (!video_ || kind == movie_kinds.end() || !file->exists())
        return nullptr;
    auto movie = std::make_unique<test_movie>(*video_, kind->second, clock);
    // The caller owns the movie; this plain pointer is good only as long as the caller keeps it.
    movies.push_back(movie.get());
    return movie;
}

float screen_interface::frame_time()
{
    float dt = 0.01f;
    if (!frame_times.empty()) {
        dt = frame_times.front();
        frame_times.pop_front();
    }
    clock += dt;
    return dt;
}

void screen_interface::update()
{
    tb_interface_windows::update();
    // A test that forgot a file would wait in the warning for ever: Escape ends it there.
    if (escape_missing && filesystem().has_missing()) {
        missing_seen = true;
        input().push({input_event::press, key_code::escape, 0, 0});
    }
    // Counted before the hook runs, so the first pump is number 1.
    ++pumps;
    if (on_pump)
        on_pump(pumps);
}

void screen_fixture::SetUp()
{
    old_dir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(work_dir_.path());
    // Set before any application is made, so the registry values that start writes go to a file in
    // the temporary directory.
    store_place_ = std::make_unique<scoped_env>("BRIMDISC_REGISTRY", work_dir_.file("brimdisc.reg"));
    factory_ = [this](const interface_settings& settings) -> std::unique_ptr<tb_interface> {
        auto made = std::make_unique<screen_interface>(settings, options_);
        // The application receives the ownership; the fixture keeps only this pointer, which
        // TearDown clears after the application is gone.
        platform_ = made.get();
        return made;
    };
}

void screen_fixture::TearDown()
{
    if (platform_) {
        EXPECT_FALSE(platform_->missing_seen) << "the missing-file warning was shown";
    }
    // A web button clicked in a test opens nothing.
    if (app_ && app_->engine && app_->engine->interface)
        app_->engine->interface->exit_address.clear();
    // The checks above need the interface alive, so the application goes only now. The registry
    // setting and the old directory come back after it, so its shutdown still sees the test's own.
    app_.reset();
    platform_ = nullptr;
    store_place_.reset();
    std::filesystem::current_path(old_dir_);
}

void screen_fixture::start(int width, int height, const std::function<void(tbd_application&)>& builder)
{
    // Only the width is stored; the height must follow from it, which the last check in start
    // confirms.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_resolution", std::to_string(width)));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_colordepth", "24"));
    auto screen_builder = [this, builder](tbd_application& app) {
        // These are copies, so movie kinds or a hook set on the fixture after start do not reach
        // the interface.
        platform_->movie_kinds = movie_kinds_;
        platform_->on_open_movie = platform_hook_;
        tb_interface& platform = *app.engine->interface;
        for (const auto& [name, bytes] : files_)
            platform.memory_source().add_file(name, bytes.data(), uint32_t(bytes.size()));
        builder(app);
    };
    app_ = std::make_unique<tbd_application>(factory_, screen_builder);
    ASSERT_TRUE(app_->ok);
    ASSERT_EQ(app_->screen_height, height);
}

int screen_fixture::run_frames(int frames, float dt, const std::function<void(int frame)>& before_frame)
{
    screen_interface& p = platform();
    // The loop discards its first call; no time passes for it here.
    p.frame_times.assign(size_t(frames) + 1, dt);
    p.frame_times.front() = 0;
    const int first_pump = p.pumps + 1;
    int started = 0;
    bool stopped_here = false;
    p.on_pump = [&, first_pump](int pump) {
        // With first_pump 5, pumps 5 to 7 are frames 0 to 2, and pump 8 ends the run before
        // another frame is counted.
        const int frame = pump - first_pump;
        if (frame >= frames) {
            engine().running = false;
            stopped_here = true;
            return;
        }
        started = frame + 1;
        if (before_frame)
            before_frame(frame);
    };
    engine().run();
    // The hook refers to locals of this function, so it must not outlive the call.
    p.on_pump = nullptr;
    p.frame_times.clear();
    // running is set again only if the hook ended the loop; when the program quit by itself, the
    // test can still see that.
    if (stopped_here)
        engine().running = true;
    return started;
}

void screen_fixture::add_picture(const std::string& name, int width, int height, uint32_t colour)
{
    add_file(name, make_test_bmp(width, height, [colour](int, int) { return colour; }));
}

void screen_fixture::add_movie(const std::string& name, const test_movie_kind& kind)
{
    // The content is only a placeholder that makes the file exist; size, colour and length come
    // from the kind.
    add_file(name, "movie");
    movie_kinds_[name] = kind;
}

void screen_fixture::start_tree(int width, int height)
{
    // The files must be in place first, because start passes them on while the application is
    // being built.
    add_tree_files(width, height);
    start(width, height, build_screen_tree);
}

void screen_fixture::add_tree_files(int width, int height)
{
    // try_emplace leaves a config.ini the test has already added as it is.
    for (const screen_row& row : screen_map)
        if (row.kind == screen_kind::picture)
            files_.try_emplace(screen_data_dir(row) + "/config.ini", "");
    if (!files_.count("gfx/cursors.bmp"))
        add_file("gfx/cursors.bmp", make_test_bmp(24 * 32, 8 * 32, [](int x, int y) {
                     // Only the first ten cells of the top row get a colour, each in its left 16
                     // pixels. Pixel (40, 5) lies in cell 1 at offset 8 and gets hand_colour(1);
                     // (50, 5) is at offset 18 and stays magenta.
                     return y < 32 && x < 10 * 32 && x % 32 < 16 ? hand_colour(x / 32) : magenta;
                 }));
    // The menu draws its two halves even without a config.ini.
    for (const char* half : {"gfx/tm01/background.1.bmp", "gfx/tm01/background.2.bmp"})
        if (!files_.count(half))
            add_picture(half, width / 2, height, 0x203040);
    files_.try_emplace("sfx/ambient.wav", "sound");
    if (!files_.count("gfx/start/background.bmp"))
        add_picture("gfx/start/background.bmp", width, height, 0x102030);
}

uint32_t hand_colour(int frame)
{
    // Frame 0 gives 0x8A0A0A and frame 9 gives 0xE46464, so the ten cells differ and no channel
    // overflows into the next.
    return 0x0A0A0Au * uint32_t(frame + 1) + 0x800000u;
}

void screen_fixture::move(int x, int y)
{
    platform().input().push({input_event::pointer_move, 0, x, y});
}
void screen_fixture::press(uint32_t code)
{
    platform().input().push({input_event::press, code, 0, 0});
}
void screen_fixture::release(uint32_t code)
{
    platform().input().push({input_event::release, code, 0, 0});
}

void screen_fixture::click(int x, int y)
{
    // The move comes first because the press and release carry no position of their own.
    move(x, y);
    press(key_code::left_button);
    release(key_code::left_button);
}

uint32_t screen_fixture::pixel(int x, int y) const
{
    const tb_window& w = *platform_->ddraw()->window;
    // Rows lie one after another: (5, 2) in a frame 640 wide is entry 1285. An x past the width
    // reads from the next row, and an index past the end throws. The mask drops the top byte.
    return w.last_frame().at(size_t(y) * size_t(w.frame_width()) + size_t(x)) & 0xFFFFFF;
}

std::string make_test_bmp(int width, int height, const std::function<uint32_t(int x, int y)>& colour)
{
    std::string rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            // Each cast keeps the low eight bits, so 0x102030 is stored as 10, 20, 30, red first,
            // with the top row leading.
            rgb += char(c >> 16);
            rgb += char(c >> 8);
            rgb += char(c);
        }
    test_images::bmp_layout layout;
    layout.width = width;
    layout.height = height;
    return test_images::make_bmp(layout, rgb);
}

// A relative path lands in the test's temporary directory, which SetUp made the current one.
void screen_fixture::save_frame(const std::string& path) const
{
    const tb_window& w = *platform_->ddraw()->window;
    const std::string out = tb_ppm(w.frame_width(), w.frame_height(), w.last_frame());
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}
