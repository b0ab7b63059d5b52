// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/player_walk.h"

#include "core/tb_ppm.h"
#include "gfx/tb_res_image.h"
#include "platform/system/tb_registry.h"
#include "tests/support/test_paths.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

// Starts the player on an X server, directly or inside weston, then steers it with pointer input
// and judges it by screenshots. start_player has to run first: it fills the option store, builds
// the picture that menu_position searches with, and starts server, compositor and player in that
// order. After that wait_until takes frames through picture_frame and hands them to a test such as
// shows or menu_position, and click sends its answer back through to_screen. pointer_ links the
// two halves: it tells the matching code which pixels the cursor may cover, so it has to follow
// the pointer's moves.
constexpr uint32_t magenta = 0xFF00FF;
// Pixels this close to the pointer may show the hand.
constexpr int cursor_reach = 40;

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Any width but 1024 gets the 640x480 tag, so another resolution needs its own case here.
std::string resolution_tag(int width)
{
    return width == 1024 ? "res_1024x768" : "res_640x480";
}

} // namespace

void player_walk::play_intro_into_menu()
{
    x_frame previous;
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        // The first frame cannot pass, as there is none before it to differ from. previous is
        // replaced after a failed test too, so the comparison is between neighbouring screenshots.
        const bool playing = previous.valid() && f.pixels != previous.pixels && !menu_position(f);
        previous = f;
        return playing;
    })) << log_text();
    click({width_ / 2, height_ / 2});
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
}

void player_walk::leave_through_exit_screen()
{
    // The zone is looked up in the menu's config and shifted by the scroll position; the escape
    // button below comes from the ex01 config and is clicked where that says, so the exit screen
    // has to be up first.
    click_menu_zone("but_ex01");
    ASSERT_TRUE(shows_screen("ex01"));
    click_button("ex01", "but_esc");
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "the escape button did not end the player";
    EXPECT_EQ(*code, 0) << player_output();
}

bool player_walk::copy_shared_disc(const std::string& to)
{
    const std::string& shared = shared_disc();
    if (shared.empty())
        return false;
    // Without an overwrite option the copy throws when a file of the same name is already at the
    // target; an existing empty folder is fine.
    std::filesystem::copy(shared, to, std::filesystem::copy_options::recursive);
    return true;
}

// A test that has already called stop_player loses nothing by this second call, since resetting an
// empty pointer does nothing.
void player_walk::TearDown()
{
    stop_player();
}

// Clients go before what they are connected to: the player, then weston, then the X server, and
// the option store last, when no player uses it any more.
void player_walk::stop_player()
{
    player_.reset();
    compositor_.reset();
    compositor_window_.clear();
    x_.reset();
    store_.reset();
}

void player_walk::start_player(int width, int height, const std::string& disc, const std::string& view)
{
    width_ = width;
    height_ = height;
    // The variable is set in the test's own process because the values below are written from
    // here; the player gets the same path through its options further down.
    store_ = std::make_unique<scoped_env>("BRIMDISC_REGISTRY", dir_.file("brimdisc.reg"));
    const std::pair<const char*, std::string> values[] = {{"data_lang_none", disc + "/lang_none/"},
                                                          {"data_lang_specific", disc + "/lang_english/"},
                                                          {"data_movie", disc + "/movies/"},
                                                          {"option_resolution", std::to_string(width)},
                                                          {"option_colordepth", "24"},
                                                          {"option_moviesize", "1"}};
    for (const auto& [name, value] : values) {
        // rfind with start 0 is a prefix test. With store_names_disc_ false the three data_ values
        // are left out and the three option_ values are still written.
        if (store_names_disc_ || std::string(name).rfind("option_", 0) == 0) {
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, name, value));
        }
    }
    // The view and the width and height have to be in place before build_menu_picture, which reads
    // all of them.
    view_ = std::make_unique<disc_view>(view.empty() ? disc : view, resolution_tag(width), "lang_english", "res_small");
    build_menu_picture();

    // Weston's window leaves a column of the X screen free, for the pointer to enter it from.
    const int scale = on_wayland_ ? compositor_scale_ : 1;
    const int outputs = on_wayland_ ? compositor_outputs_ : 1;
    // For example, 640x480 on weston with scale 2 and two outputs gives 640 * 2 * 2 + 1 = 2561 by
    // 960 pixels: the outputs fill columns 0 to 2559, and column 2560 stays free.
    x_ =
        std::make_unique<x_session>((desktop_width_ ? desktop_width_ : width) * scale * outputs + (on_wayland_ ? 1 : 0),
                                    (desktop_height_ ? desktop_height_ : height) * scale);
    ASSERT_TRUE(x_->is_valid());
    child_options options = x_->env();
    options.set_env.push_back("BRIMDISC_REGISTRY=" + dir_.file("brimdisc.reg"));
    options.set_env.push_back("XDG_RUNTIME_DIR=" + dir_.path());
    options.set_env.push_back("SDL_AUDIODRIVER=dummy");
    // In the sanitizer build: the X11 and D-Bus libraries keep memory to the end of the process;
    // our own code's leaks are found by the screen tests on the headless driver.
    options.set_env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    // A driver named in the environment of the test run would otherwise pass down to the player
    // and could keep its window off the X server.
    options.unset_env.push_back("SDL_VIDEODRIVER");
    // Where the player looks for a disc: the test's own mount table and mount folder, never the
    // machine's.
    options.set_env.push_back("BRIMDISC_MOUNT_TABLE=" + dir_.file("mountinfo"));
    options.set_env.push_back("BRIMDISC_MOUNT_FOLDERS=" + dir_.file("media"));
    // log_text reads log.txt from this same folder, so the two have to change together.
    options.working_dir = work_dir_.empty() ? dir_.path() : dir_.file(work_dir_);
    options.set_env.insert(options.set_env.end(), env_.begin(), env_.end());
    options.output_file = dir_.file("player.out");
    // This has to come after the environment is filled and before the player starts, because it
    // swaps the X display in these options for weston's socket.
    if (on_wayland_)
        start_compositor(options);
    const std::string program = program_.empty() ? test_paths::binary_dir() + "/brimdisc/brimdisc" : program_;
    std::vector<std::string> args = {"brimdisc"};
    args.insert(args.end(), player_args_.begin(), player_args_.end());
    player_ = std::make_unique<child_process>(program, args, options);
    ASSERT_TRUE(player_->started());
    // Under weston the player's window is drawn inside weston's and is no X window of its own, so
    // a search by title would not find it.
    window_ = on_wayland_ ? compositor_window_ : x_->find_window(first_window_);
    ASSERT_FALSE(window_.empty()) << log_text();
    if (on_wayland_)
        enter_compositor();
}

// Weston learns where the pointer is when it enters its window: once the player's window is
// there, the pointer goes out to the free column, and the next move brings it in.
void player_walk::enter_compositor()
{
    // Waits up to 200 * 25 ms, about 5 seconds, for the player to log its renderer. Running out of
    // tries is no failure here; the walk goes on.
    for (int tries = 0; tries < 200 && log_text().find("LOG_FLOW: Renderer:") == std::string::npos; ++tries)
        sleep_ms(25);
    sleep_ms(200);
    const int w = desktop_width_ ? desktop_width_ : width_;
    x_->xdotool({"mousemove", std::to_string(w * compositor_scale_ * compositor_outputs_), "0"});
}

void player_walk::start_compositor(child_options& player_options)
{
    const std::string socket = "wayland-brimdisc";
    child_options options = x_->env();
    // A Wayland socket name is resolved against XDG_RUNTIME_DIR, so weston and the player must be
    // given the same folder.
    options.set_env.push_back("XDG_RUNTIME_DIR=" + dir_.path());
    options.output_file = dir_.file("weston.out");
    const int w = desktop_width_ ? desktop_width_ : width_, h = desktop_height_ ? desktop_height_ : height_;
    compositor_ = std::make_unique<child_process>(
        "/usr/bin/weston",
        std::vector<std::string>{
            "weston", "--no-config", "--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(w),
            "--height=" + std::to_string(h), "--scale=" + std::to_string(compositor_scale_),
            "--output-count=" + std::to_string(compositor_outputs_), "--socket=" + socket, "--idle-time=0"},
        options);
    ASSERT_TRUE(compositor_->started());
    // Weston is ready for clients once its window is on the X server (named by its class alone).
    std::vector<std::string> windows;
    // The list is built anew on each try, so a window found twice is not counted twice. The tries
    // end after about 5 seconds plus the time of the searches, and the count is asserted below.
    for (int tries = 0; tries < 200 && int(windows.size()) < compositor_outputs_; ++tries) {
        windows.clear();
        std::istringstream found(x_->xdotool({"search", "--onlyvisible", "--class", "^Weston Compositor$"}));
        for (std::string line; std::getline(found, line);)
            if (!line.empty())
                windows.push_back(line);
        if (int(windows.size()) < compositor_outputs_)
            sleep_ms(25);
    }
    ASSERT_EQ(int(windows.size()), compositor_outputs_) << dir_.read("weston.out");
    // Weston's windows all start at the corner: each goes where its output lies on the desktop.
    for (int i = 0; i < compositor_outputs_; ++i) {
        const std::string name = x_->xdotool({"getwindowname", windows[size_t(i)]});
        // The last character before the newline is taken as the output's number, so this covers
        // the digits 0 to 9; an empty title counts as output 0. With 640 points and scale 2,
        // output 1 moves to x = 1280.
        const int output = name.empty() ? 0 : name[name.find_last_not_of("\n")] - '0';
        if (output > 0)
            x_->xdotool({"windowmove", windows[size_t(i)], std::to_string(output * w * compositor_scale_), "0"});
        if (output == 0)
            compositor_window_ = windows[size_t(i)];
    }
    // The X keyboard focus goes to weston before its client comes: given later, with the first
    // key, weston takes its keyboard away from the client and back, and the key can fall between.
    x_->xdotool({"windowfocus", compositor_window_});
    auto& env = player_options.set_env;
    // DISPLAY is taken out of the values to set and also unset below: the first drops the private
    // server's, the second one inherited from the test run. Otherwise the player could still reach
    // an X server directly.
    env.erase(std::remove_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("DISPLAY=", 0) == 0; }),
              env.end());
    player_options.unset_env.push_back("DISPLAY");
    env.push_back("WAYLAND_DISPLAY=" + socket);
}

// nullopt stands both for a player still running at the timeout and for no player at all.
std::optional<int> player_walk::wait_for_exit(int timeout_ms)
{
    int code = 0;
    if (player_ && player_->wait(timeout_ms, code))
        return code;
    return std::nullopt;
}

// Parses a screen's config at the first request and keeps it. A failed read is reported that once,
// and later calls get the same kept object. References stay valid while other screens are added,
// as std::map does not move its elements.
const tbd_config& player_walk::config(const std::string& screen)
{
    auto found = configs_.find(screen);
    if (found == configs_.end()) {
        bool ok = false;
        found = configs_.emplace(screen, tbd_config(view_->read("gfx/" + screen + "/config.ini", ok))).first;
        EXPECT_TRUE(ok) << screen;
    }
    return found->second;
}

// Decodes a picture once and keeps it by name. The map leaves its elements in place, which
// build_menu_picture relies on: it holds the left half while loading the right.
const disc_picture& player_walk::picture(const std::string& name)
{
    auto found = pictures_.find(name);
    if (found != pictures_.end())
        return found->second;
    // The entry exists before the image is loaded, so a failure leaves an empty 0 by 0 picture.
    // Later requests return that without a new report, and likeness gives 0 for it.
    disc_picture& p = pictures_[name];
    std::unique_ptr<tb_res_image> image = view_->image(name);
    EXPECT_TRUE(image && image->IsValid()) << name;
    if (!image || !image->IsValid())
        return p;
    p.width = image->width;
    p.height = image->height;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const rgb c = pixel(*image, x, y);
            // Row by row from the top, the order that at() indexes; red 255, green 0, blue 255
            // becomes 0xFF00FF.
            p.pixels.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
        }
    return p;
}

// The box is relative to the position: pos (100, 200) with box (10, 4, 50, 24) gives (130, 214).
// For the menu the result lies in the whole wide picture, not on the screen. A missing key fails
// the test but does not stop it.
screen_point player_walk::button(const std::string& screen, const std::string& key)
{
    float pos[2] = {0, 0}, box[4] = {0, 0, 0, 0};
    const tbd_config& c = config(screen);
    EXPECT_TRUE(c.get_pos(key + "_pos", pos)) << screen << " " << key;
    EXPECT_TRUE(c.get_box(key + "_box", box)) << screen << " " << key;
    return {int(pos[0] + (box[0] + box[2]) / 2), int(pos[1] + (box[1] + box[3]) / 2)};
}

screen_point player_walk::to_screen(screen_point p) const
{
    if (place_.width == 0)
        return p;
    // Doubling and adding 1 aims at the middle of the scaled pixel. With a 640 wide picture shown
    // 1280 wide at left 100, x = 10 becomes 100 + 21 * 1280 / 1280 = 121. The products are formed
    // in 64 bits.
    return {place_.left + int((int64_t(p.x) * 2 + 1) * place_.width / (int64_t(width_) * 2)),
            place_.top + int((int64_t(p.y) * 2 + 1) * place_.height / (int64_t(height_) * 2))};
}

// Leaves pointer_ as it is; a caller that goes on to compare frames has to set it, in picture
// coordinates.
void player_walk::move(screen_point p)
{
    const screen_point s = to_screen(p);
    x_->move(s.x, s.y);
}

x_frame player_walk::picture_frame()
{
    x_frame shot = x_->screenshot();
    if (place_.width == 0 || !shot.valid())
        return shot;
    x_frame frame;
    frame.width = width_;
    frame.height = height_;
    frame.pixels.assign(size_t(width_) * size_t(height_), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Sampling uses the same mapping as the pointer, so a pixel found in the frame is the
            // one a click would hit. Points that fall outside the screenshot stay black.
            const screen_point s = to_screen({x, y});
            if (s.x >= 0 && s.y >= 0 && s.x < shot.width && s.y < shot.height)
                frame.pixels[size_t(y) * size_t(width_) + size_t(x)] = shot.at(s.x, s.y);
        }
    return frame;
}

void player_walk::click(screen_point p)
{
    const screen_point r = to_screen(rest());
    move(p);
    // Click and move to the resting place go in one xdotool call, so the pointer does not linger
    // on the button. At 640x480 it rests at (320, 468).
    x_->xdotool({"click", "1", "mousemove", std::to_string(r.x), std::to_string(r.y)});
    pointer_ = rest();
}

// The test runs before the deadline is looked at, so a valid frame gets one chance even with a
// timeout of 0. Invalid screenshots are not passed to the test. It may be called many times and
// may keep state between calls.
bool player_walk::wait_until(const std::function<bool(const x_frame&)>& test, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        frame_ = picture_frame();
        if (frame_.valid() && test(frame_))
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            keep_frame();
            return false;
        }
        sleep_ms(50);
    }
}

void player_walk::keep_frame()
{
    if (!frame_.valid())
        return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names, which would be read as folders in the path.
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path =
        test_paths::binary_dir() + "/tests/e2e-frames/" + name + "." + std::to_string(++kept_frames_) + ".ppm";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << tb_ppm(frame_.width, frame_.height, frame_.pixels);
    std::cerr << "the frame that did not pass: " << path << "\n";
}

// Samples every fourth pixel both ways, 160 * 120 = 19200 for a 640x480 picture, and asks for
// exact equality. Samples off the frame, near the pointer or keyed out count neither for nor
// against.
double player_walk::likeness(const x_frame& frame, const disc_picture& p, int ox, int oy, bool keyed) const
{
    int counted = 0, same = 0;
    for (int y = 1; y < p.height; y += 4)
        for (int x = 1; x < p.width; x += 4) {
            const int sx = ox + x, sy = oy + y;
            if (sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height)
                continue;
            if (std::abs(sx - pointer_.x) < cursor_reach && std::abs(sy - pointer_.y) < cursor_reach)
                continue;
            const uint32_t want = p.at(x, y);
            // The picture's pixel decides, not the frame's: magenta marks where the background
            // shows through, which can hold any colour.
            if (keyed && want == magenta)
                continue;
            ++counted;
            same += frame.at(sx, sy) == want;
        }
    // With nothing left to compare the answer is 0, so a picture that is empty or wholly hidden
    // does not pass as a match.
    return counted ? double(same) / counted : 0;
}

bool player_walk::shows(const x_frame& frame, const std::string& name, int x, int y, bool keyed, double need)
{
    return likeness(frame, picture(name), x, y, keyed) >= need;
}

bool player_walk::shows_warning(const x_frame& frame)
{
    // Black but for the text, which starts at (30, 30).
    int samples = 0, lit = 0, stray = 0;
    for (int y = 0; y < frame.height; y += 2)
        for (int x = 0; x < frame.width; x += 2) {
            ++samples;
            if (frame.at(x, y) == 0)
                continue;
            ++lit;
            stray += x < 28 || y < 28;
        }
    // At 640x480 there are 320 * 240 = 76800 samples, so 101 to 19199 of them must be lit, which
    // rules out an all-black screen and a full picture. The margin of 28 leaves two pixels before
    // the text.
    return stray == 0 && lit > 100 && lit < samples / 4;
}

void player_walk::build_menu_picture()
{
    long super_width = width_;
    config("tm01").get_int("super_width", super_width);
    const disc_picture& left = picture("gfx/tm01/background.1.bmp");
    const disc_picture& right = picture("gfx/tm01/background.2.bmp");
    menu_.width = int(super_width);
    menu_.height = height_;
    menu_.pixels.assign(size_t(menu_.width) * size_t(menu_.height), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < menu_.width; ++x) {
            // Joins the two background halves into one picture. With a super_width of 1000, column
            // 700 comes from column 200 of the right half; places beyond a half's own edge stay
            // black.
            const int half = menu_.width / 2;
            const disc_picture& from = x < half ? left : right;
            const int fx = x < half ? x : x - half;
            if (fx < from.width && y < from.height)
                menu_.pixels[size_t(y) * size_t(menu_.width) + size_t(x)] = from.at(fx, y);
        }
    // The movies play over their places: a generous box around each.
    for (const char* group : {"fendrel1", "goldmask", "vel", "olbarin", "fendrel2"}) {
        float pos[2];
        if (config("tm01").get_pos(std::string("mov_") + group + "_pos", pos))
            menu_movies_.push_back({int(pos[0]), int(pos[1]), int(pos[0]) + width_ / 4, int(pos[1]) + height_ / 4});
    }
}

// Tries each offset of the menu's left edge and keeps the one with the most equal pixels. A 1000
// wide menu on a 640 wide screen gives -360 to 0. The frame must cover at least width_ by height_.
std::optional<int> player_walk::menu_position(const x_frame& frame)
{
    int best = 1, best_same = -1, counted_at_best = 0;
    for (int offset = width_ - menu_.width; offset <= 0; ++offset) {
        int counted = 0, same = 0;
        for (int y = height_ / 10; y < height_; y += height_ / 10)
            for (int x = 0; x < width_; x += 3) {
                const int mx = x - offset;
                if (std::abs(x - pointer_.x) < cursor_reach && std::abs(y - pointer_.y) < cursor_reach)
                    continue;
                // The movie boxes move with the menu, so they are tested with mx, while the
                // pointer above is tested with the screen's x.
                if (std::any_of(menu_movies_.begin(), menu_movies_.end(), [&](const std::array<int, 4>& b) {
                        return mx >= b[0] && mx < b[2] && y >= b[1] && y < b[3];
                    }))
                    continue;
                ++counted;
                same += frame.at(x, y) == menu_.at(mx, y);
            }
        if (same > best_same) {
            best_same = same;
            best = offset;
            counted_at_best = counted;
        }
    }
    // At least 95 percent must agree: of 1900 compared pixels, 1805. If the menu is narrower than
    // the screen no offset is tried, the count stays 0, and there is no position.
    if (counted_at_best == 0 || best_same < counted_at_best * 95 / 100)
        return std::nullopt;
    return best;
}

void player_walk::click_menu_zone(const std::string& zone)
{
    const screen_point c = button("tm01", zone);
    const int edge = width_ == 640 ? 70 : 112;
    // At 640 the zone's middle must lie from 90 to 549, clear of the strips at both sides. With
    // c.x = 800 and offset 0 it is too far right; at offset -300 it stands at 500 and passes.
    auto offset_ok = [&](int offset) { return offset + c.x >= edge + 20 && offset + c.x < width_ - edge - 20; };
    std::optional<int> position;
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return (position = menu_position(f)).has_value(); }))
        << "no main menu before " << zone;
    if (!offset_ok(*position)) {
        // The pointer on the edge the zone lies beyond; the picture moves until it comes in.
        const bool left = *position + c.x < edge + 20;
        move({left ? 0 : width_ - 1, height_ / 2});
        // move does not record the pointer, and without this menu_position would compare the
        // pixels under the cursor at the edge.
        pointer_ = {left ? 0 : width_ - 1, height_ / 2};
        ASSERT_TRUE(wait_until([&](const x_frame& f) {
            position = menu_position(f);
            return position && offset_ok(*position);
        })) << "the menu does not scroll to "
            << zone;
        // Away from the edge again, so that the scrolling ends before the position is measured for
        // the click.
        move(rest());
        pointer_ = rest();
    }
    // Where it stopped: two screenshots in a row agree.
    std::optional<int> before;
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        std::optional<int> now = menu_position(f);
        // An empty before or now does not count as still, so once the wait succeeds before holds a
        // position.
        const bool still = now && before == now;
        before = now;
        return still;
    }));
    // The menu may have moved on between the frame that passed and the stop, so the range is
    // checked again at the final offset.
    ASSERT_TRUE(offset_ok(*before)) << zone;
    // The menu scrolls sideways only, so the offset is added to x and y is used as it is.
    click({*before + c.x, c.y});
}
