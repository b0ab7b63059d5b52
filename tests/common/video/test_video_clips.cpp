// SPDX-License-Identifier: GPL-3.0-or-later
// The video clips on the real surface layer and mixer: what the presented frame shows, when a
// movie ends or starts over, where the movie may come from, and what reaches the mixer.
#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "files/tb_pack_writer.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "platform/display/dd_display.h"
#include "platform/display/tb_window.h"
#include "platform/movie/tb_movie_stream.h"
#include "sound/tb_sfx_server_dsound.h"
#include "sound/tb_sfx_server_null.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_movies.h"
#include "tests/support/thread_wakes.h"
#include "video/tb_server_av_video_dshow.h"
#include "video/tb_server_av_video_qt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr int screen_w = 64;
constexpr int screen_h = 48;

test_movie movie(tb_movie_video video, tb_movie_audio audio, int fps = 25, int frames = 6)
{
    test_movie m;
    m.video = video;
    m.audio = audio;
    m.fps = fps;
    m.frames = frames;
    return m;
}

std::string read_log()
{
    std::ifstream in("log.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class video_clips : public testing::Test {
protected:
    temp_dir dir;
    tb_filesystem files;
    std::vector<tb_pack_file> packed;
    tb_movie_test_clock clock;
    tb_platform_options options{
        .window = {.pacing = false, .keep_frames = true, .view = {}}, .display = {}, .movie_clock = &clock};
    std::unique_ptr<tb_fileloader_path> loose;
    std::unique_ptr<tb_fileloader_pack> pack;
    std::unique_ptr<tb_server_gfx_ddraw> gfx;
    std::unique_ptr<tb_sfx_server_dsound> sound;
    std::unique_ptr<tb_server_av_video_dshow> dshow;
    std::unique_ptr<tb_server_av_video_qt> qt;

    void SetUp() override
    {
        gfx = std::make_unique<tb_server_gfx_ddraw>(screen_w, screen_h, 16, true, true, "movies", options);
        ASSERT_TRUE(gfx->is_valid());
        tb_sound_device_settings offline;
        offline.offline_rate = 22050;
        sound = std::make_unique<tb_sfx_server_dsound>(gfx->window, offline);
        ASSERT_TRUE(sound->is_valid());
        dshow = std::make_unique<tb_server_av_video_dshow>(gfx.get(), sound.get(), &clock);
        qt = std::make_unique<tb_server_av_video_qt>(gfx.get(), sound.get(), &clock);
        ASSERT_TRUE(qt->is_valid());
    }
    void TearDown() override
    {
        qt.reset();
        dshow.reset();
        sound.reset();
        gfx.reset();
        if (loose)
            files.remove_loader(loose.get());
        if (pack)
            files.remove_loader(pack.get());
    }

    void advance_ms(int ms) { clock.advance(int64_t(ms) * 1000000); }

    void add_loose(const std::string& name, const test_movie& m)
    {
        std::filesystem::create_directories(dir.file("loose"));
        std::string error;
        ASSERT_TRUE(write_test_movie(dir.file("loose/" + name), m, &error)) << error;
    }
    void add_packed(const std::string& name, const test_movie& m)
    {
        std::string error;
        ASSERT_TRUE(write_test_movie(dir.file("scratch" + name), m, &error)) << error;
        packed.push_back({name, dir.read("scratch" + name)});
        std::filesystem::remove(dir.file("scratch" + name));
    }
    // Registers the loose movies as the disc would serve them from an image of this kind.
    void mount_image(image_kind kind)
    {
        std::string image;
        ASSERT_TRUE(write_image(dir.file("loose"), kind, dir.file("disc"), image));
        loose = std::make_unique<tb_fileloader_path>(image + "/");
        files.add_loader(loose.get());
    }
    // Registers the sources once every movie is written.
    void mount()
    {
        std::filesystem::create_directories(dir.file("loose"));
        if (!packed.empty()) {
            ASSERT_TRUE(tb_write_pack(tb_fileloader_pack::archive_name(dir.file("data"), 0), packed));
            pack = std::make_unique<tb_fileloader_pack>(dir.file("data"));
            files.add_loader(pack.get());
        }
        loose = std::make_unique<tb_fileloader_path>(dir.file("loose") + "/");
        files.add_loader(loose.get());
    }

    // One frame of the program: clear, draw, present; then the frame as shown.
    template <typename Draw> void frame(Draw&& draw)
    {
        gfx->clear(0);
        draw();
        gfx->present();
    }
    test_rgb shown(int x, int y) const
    {
        uint32_t p = gfx->window->last_frame()[static_cast<size_t>(y * screen_w + x)];
        return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    }
    int shown_frame(int x, int y) const { return frame_of_colour(shown(x, y)); }
    // Draws a polled clip frame after frame until a movie frame shows at (x, y), for a second
    // at most; returns that frame.
    template <typename Draw> int first_frame(Draw&& draw, int x, int y)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        do {
            frame(draw);
            if (shown_frame(x, y) >= 0)
                return shown_frame(x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < deadline);
        return -1;
    }
    bool black(int x, int y) const { return shown(x, y) == test_rgb{0, 0, 0}; }
};

struct dshow_case {
    const char* name;
    tb_movie_video video;
    tb_movie_audio audio;
};

class video_clips_formats : public video_clips, public testing::WithParamInterface<dshow_case> {};

// A seek by play (start) shows the frame at that time, then the movie runs on from there.
TEST_P(video_clips_formats, play_from_a_time_shows_that_frame_and_runs_on)
{
    add_loose("m.avi", movie(GetParam().video, GetParam().audio, 5, 12));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.is_valid());
    EXPECT_FALSE(clip.is_playing());
    ASSERT_TRUE(clip.play(1.5f)); // frame 7 of a 5 fps movie
    EXPECT_TRUE(clip.is_playing());
    frame([&] { clip.draw_at({8, 4}); });
    EXPECT_EQ(shown_frame(8, 4), 7);
    EXPECT_EQ(shown_frame(8 + 31, 4 + 23), 7);
    EXPECT_TRUE(black(7, 4));
    EXPECT_TRUE(black(8 + 32, 4 + 23));
    frame([&] { clip.draw_at({8, 4}); });
    EXPECT_EQ(shown_frame(20, 20), 8);
}

INSTANTIATE_TEST_SUITE_P(
    movies, video_clips_formats,
    testing::Values(dshow_case{"cinepak_pcm", tb_movie_video::cinepak, tb_movie_audio::pcm_s16},
                    dshow_case{"cinepak_ima_adpcm", tb_movie_video::cinepak, tb_movie_audio::ima_adpcm},
                    dshow_case{"msvideo1_pcm", tb_movie_video::msvideo1, tb_movie_audio::pcm_s16},
                    dshow_case{"msvideo1_ima_adpcm", tb_movie_video::msvideo1, tb_movie_audio::ima_adpcm}),
    [](const testing::TestParamInfo<dshow_case>& info) { return std::string(info.param.name); });

TEST_F(video_clips, play_positions_follow_the_stream_time)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 5, 20));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.play(2.5f));
    EXPECT_EQ(clip.time(), 25000000);
    EXPECT_GE(clip.stream()->time(), 25000000);
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 12);

    clip.stop();
    EXPECT_FALSE(clip.is_playing());
    const int64_t paused = clip.time();
    EXPECT_GE(paused, 25000000);
    advance_ms(300);
    ASSERT_TRUE(clip.play(-1)); // continues where stop left off, not where the clock would be
    EXPECT_EQ(clip.time(), paused);
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 12);

    ASSERT_TRUE(clip.play(0)); // while running: back to the start, still running
    EXPECT_TRUE(clip.is_playing());
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 0);
}

// A clip holds a stream and its decoding thread only while it plays: stopped, by a call or at
// its end, it keeps its picture and lets the stream go; the next play opens it again, at the
// stored time or the start, and its first draw shows that frame, polled or paced.
class video_clips_reopen : public video_clips, public testing::WithParamInterface<bool> {};

TEST_P(video_clips_reopen, stopped_clip_lets_its_stream_go_and_play_opens_it_again)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 5, 12));
    mount();
    const size_t threads = thread_switches().size();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    clip.set_async_update(GetParam());
    ASSERT_TRUE(clip.is_valid());
    EXPECT_EQ(clip.stream(), nullptr);
    EXPECT_EQ(thread_switches().size(), threads);

    ASSERT_TRUE(clip.play(1.0f));
    EXPECT_EQ(thread_switches().size(), threads + 1);
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 5);
    clip.stop();
    EXPECT_EQ(clip.stream(), nullptr);
    EXPECT_EQ(thread_count_becomes(threads), threads);
    EXPECT_EQ(clip.time(), 10000000);
    frame([&] { clip.draw_at({0, 0}); }); // the picture stays
    EXPECT_EQ(shown_frame(5, 5), 5);

    ASSERT_TRUE(clip.play(-1)); // where it stopped
    EXPECT_TRUE(clip.is_playing());
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 5);
    advance_ms(1400); // past its end
    for (int i = 0; i < 20 && clip.is_playing(); ++i) {
        frame([&] { clip.draw_at({0, 0}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(clip.is_playing());
    EXPECT_EQ(shown_frame(5, 5), 11);
    EXPECT_EQ(thread_count_becomes(threads), threads);

    ASSERT_TRUE(clip.play(0)); // from the start, in the very next draw
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 0);
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), GetParam() ? 0 : 1); // polled: the next is not due yet
}

INSTANTIATE_TEST_SUITE_P(updates, video_clips_reopen, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "polled" : "paced"; });

// A clip that was never played shows a black picture of its size.
TEST_F(video_clips, unplayed_clip_draws_black_of_its_size)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 5, 3));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.is_valid());
    EXPECT_EQ(clip.surface(), nullptr);
    gfx->clear(0x1234);
    clip.draw_at({8, 4});
    gfx->present();
    EXPECT_TRUE(black(8, 4));
    EXPECT_TRUE(black(8 + 31, 4 + 23));
    EXPECT_FALSE(black(8 + 32, 4));
    EXPECT_NE(clip.surface(), nullptr);
    EXPECT_FALSE(clip.is_playing());
}

// Without loop the clip stops itself in the draw after its last frame and keeps showing it;
// with loop it starts over and never stops. Both with the paced and the polled update.
class video_clips_ends : public video_clips, public testing::WithParamInterface<bool> {};

TEST_P(video_clips_ends, end_of_movie_stops_or_loops)
{
    const bool async = GetParam();
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 25, 5));
    mount();
    tb_avclip_video_dshow once(*dshow, files.open("m.avi"));
    once.set_async_update(async);
    ASSERT_TRUE(once.play(0));
    std::vector<int> seen;
    for (int i = 0; i < 2000 && once.is_playing(); ++i) {
        frame([&] { once.draw_at({0, 0}); });
        if (seen.empty() || seen.back() != shown_frame(5, 5))
            seen.push_back(shown_frame(5, 5));
        advance_ms(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(once.is_playing());
    if (async) {
        // Polled: in order, from the first frame to the last; one may be passed over when late.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 4);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    } else {
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    frame([&] { once.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 4);

    tb_avclip_video_dshow looping(*dshow, files.open("m.avi"));
    looping.set_async_update(async);
    looping.set_loop(true);
    ASSERT_TRUE(looping.play(0));
    seen.clear();
    int restarts = 0;
    for (int i = 0; i < 200; ++i) { // a second of movie time: five rounds
        frame([&] { looping.draw_at({0, 0}); });
        ASSERT_TRUE(looping.is_playing());
        int now = shown_frame(5, 5);
        if (!seen.empty() && now < seen.back()) {
            ++restarts;
            EXPECT_EQ(seen.back(), 4); // every round ends with the last frame
        }
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
        advance_ms(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(restarts, 2);
}

INSTANTIATE_TEST_SUITE_P(updates, video_clips_ends, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "polled" : "paced"; });

// The main menu plays a looping movie and a random one at the same time, both polled.
TEST_F(video_clips, two_polled_movies_keep_their_own_restart)
{
    add_loose("a.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 4));
    add_loose("b.avi", movie(tb_movie_video::msvideo1, tb_movie_audio::none, 25, 8));
    mount();
    tb_avclip_video_dshow a(*dshow, files.open("a.avi"));
    tb_avclip_video_dshow b(*dshow, files.open("b.avi"));
    for (auto* clip : {&a, &b}) {
        clip->set_async_update(true);
        clip->set_loop(true);
        ASSERT_TRUE(clip->play(0));
    }
    std::vector<int> seen_b;
    for (int i = 0; i < 300; ++i) { // 1.5 s of movie time: b loops at least twice
        frame([&] {
            a.draw_at({0, 0});
            b.draw_at({32, 24});
        });
        int now = shown_frame(40, 30);
        if (seen_b.empty() || seen_b.back() != now)
            seen_b.push_back(now);
        advance_ms(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // b ends every round with its last frame and starts over, whatever a's loops did.
    int rounds = 0;
    for (size_t i = 1; i < seen_b.size(); ++i) {
        if (seen_b[i] < seen_b[i - 1]) {
            EXPECT_EQ(seen_b[i - 1], 7);
            ++rounds;
        }
    }
    EXPECT_GE(rounds, 2);
    EXPECT_TRUE(a.is_playing() && b.is_playing());
}

// Hidden, a clip is neither decoded nor drawn, and its end goes unnoticed.
TEST_F(video_clips, hidden_clip_neither_decodes_nor_ends)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 3));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    clip.set_visible(false);
    ASSERT_TRUE(clip.play(0));
    advance_ms(250); // past its end
    for (int i = 0; i < 5; ++i) {
        frame([&] { clip.draw_at({0, 0}); });
        EXPECT_TRUE(black(5, 5));
    }
    EXPECT_TRUE(clip.is_playing());
    // The decoding thread has the whole movie ready long before this on an idle machine; on a
    // loaded one it may not yet, and the update would show the one frame it has.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clip.set_visible(true);
    frame([&] { clip.draw_at({0, 0}); }); // the last frame, then the end
    EXPECT_EQ(shown_frame(5, 5), 2);
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_FALSE(clip.is_playing());
}

struct blit_case {
    const char* name;
    tb_pixel_point p0, p1;
    tb_rect covered; // what the frame shows of the movie
};

class video_clips_blits : public video_clips, public testing::WithParamInterface<blit_case> {};

TEST_P(video_clips_blits, movie_lands_clipped_or_stretched)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 2));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.play(0));
    frame([&] { clip.draw_in(GetParam().p0, GetParam().p1); });
    const tb_rect& c = GetParam().covered;
    for (int y = 0; y < screen_h; ++y)
        for (int x = 0; x < screen_w; ++x) {
            bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            ASSERT_EQ(shown_frame(x, y) == 0, inside) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(rectangles, video_clips_blits,
                         testing::Values(blit_case{"own_size_inside", {10, 6}, {42, 30}, {10, 6, 42, 30}},
                                         blit_case{"own_size_cut_left_top", {-20, -10}, {12, 14}, {0, 0, 12, 14}},
                                         blit_case{"own_size_cut_right_bottom", {50, 40}, {82, 64}, {50, 40, 64, 48}},
                                         blit_case{"stretched_full_screen", {0, 0}, {64, 48}, {0, 0, 64, 48}},
                                         blit_case{"stretched_cut", {-8, 20}, {40, 60}, {0, 20, 40, 48}},
                                         blit_case{"outside", {70, 0}, {102, 24}, {0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<blit_case>& info) { return std::string(info.param.name); });

// A movie whose left half is red and right half blue, so that where its middle lands shows
// which part of it is drawn and how far it is stretched.
constexpr int halves_w = 24;
constexpr int halves_h = 20;

bool write_halves_movie(const std::string& path)
{
    tb_movie_writer writer;
    if (!writer.open(path, halves_w, halves_h, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0))
        return false;
    std::vector<uint8_t> picture;
    for (int y = 0; y < halves_h; ++y)
        for (int x = 0; x < halves_w; ++x) {
            const bool left = x < halves_w / 2;
            picture.insert(picture.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255)});
        }
    return writer.add_frame(picture.data()) && writer.add_frame(picture.data()) && writer.close();
}

struct halves_case {
    const char* name;
    tb_pixel_point p0, p1;
    tb_rect covered; // what the frame shows of the movie
    int edge;        // the first blue column
};

class video_clips_halves : public video_clips, public testing::WithParamInterface<halves_case> {};

// A stretched movie partly off screen is stretched over the whole rectangle and then cut: the
// edge between its halves stays where the whole stretched picture has it.
TEST_P(video_clips_halves, stretched_movie_is_cut_not_squeezed)
{
    const halves_case& c = GetParam();
    std::filesystem::create_directories(dir.file("loose"));
    ASSERT_TRUE(write_halves_movie(dir.file("loose/halves.avi")));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("halves.avi"));
    ASSERT_TRUE(clip.play(0));
    frame([&] { clip.draw_in(c.p0, c.p1); });
    auto near = [](test_rgb a, test_rgb b) {
        return std::abs(a[0] - b[0]) < 40 && std::abs(a[1] - b[1]) < 40 && std::abs(a[2] - b[2]) < 40;
    };
    for (int y = 0; y < screen_h; ++y)
        for (int x = 0; x < screen_w; ++x) {
            const bool inside =
                x >= c.covered.left && x < c.covered.right && y >= c.covered.top && y < c.covered.bottom;
            const test_rgb want = !inside ? test_rgb{0, 0, 0} : x < c.edge ? test_rgb{255, 0, 0} : test_rgb{0, 0, 255};
            ASSERT_TRUE(near(shown(x, y), want)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(rectangles, video_clips_halves,
                         testing::Values(halves_case{"whole", {8, 4}, {56, 44}, {8, 4, 56, 44}, 32},
                                         halves_case{"cut_left_bottom", {-8, 20}, {40, 60}, {0, 20, 40, 48}, 16},
                                         halves_case{"cut_right_top", {30, -10}, {78, 30}, {30, 0, 64, 30}, 54},
                                         halves_case{"own_size_cut_left", {-6, 0}, {18, 20}, {0, 0, 18, 20}, 6}),
                         [](const testing::TestParamInfo<halves_case>& info) { return std::string(info.param.name); });

// A movie of one frame per 100 s: each draw comes back with the first frame still shown and
// the movie still playing, in both update modes.
TEST_F(video_clips, a_slow_movie_keeps_playing_its_first_frame)
{
    add_loose("slow.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 3));
    ASSERT_TRUE(set_avi_frame_rate(dir.file("loose/slow.avi"), 1, 100));
    mount();
    for (bool async : {false, true}) {
        tb_avclip_video_dshow clip(*dshow, files.open("slow.avi"));
        clip.set_async_update(async);
        ASSERT_TRUE(clip.play(0));
        for (int i = 0; i < 8; ++i) {
            frame([&] { clip.draw_at({0, 0}); });
            EXPECT_EQ(shown_frame(5, 5), 0) << i;
            EXPECT_TRUE(clip.is_playing()) << i;
        }
        EXPECT_LT(clip.stream()->time(), 10 * 10000000LL);
    }
}

struct far_case {
    const char* name;
    tb_point position, size; // a size of 0 draws at the movie's own size
    tb_rect covered;         // by a DirectShow clip; QuickTime clips are not clipped and draw nothing
};

// The second player's clip too: no stream or decoding thread before its first play or after a
// stop, its place kept; play opens its copy again there, and the first draw shows that frame.
TEST_F(video_clips, stopped_quicktime_clip_lets_its_stream_go)
{
    add_loose("m.mov", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 5, 12));
    mount();
    const size_t threads = thread_switches().size();
    tb_avclip_video_qt clip(*qt, files.open("m.mov"));
    ASSERT_TRUE(clip.is_valid());
    EXPECT_EQ(thread_switches().size(), threads);

    ASSERT_TRUE(clip.play(1.0f));
    EXPECT_EQ(thread_switches().size(), threads + 1);
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 5);
    clip.stop();
    EXPECT_EQ(thread_count_becomes(threads), threads);
    EXPECT_EQ(clip.movie_time(), clip.time_scale());
    advance_ms(600);

    ASSERT_TRUE(clip.play(-1)); // where it stopped
    EXPECT_EQ(clip.movie_time(), clip.time_scale());
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 5);
    advance_ms(1400); // past its end
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_FALSE(clip.is_playing());
    EXPECT_EQ(thread_count_becomes(threads), threads);
    ASSERT_TRUE(clip.play(-1)); // at its end it stays done
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_FALSE(clip.is_playing());
}

class video_clips_far : public video_clips, public testing::WithParamInterface<far_case> {};

// Positions from a layout file may be anything a float holds: far-off corners are kept in range
// and land off screen (or, stretched over the whole screen, cover it); nothing overflows.
TEST_P(video_clips_far, far_off_positions_land_in_range)
{
    const far_case& c = GetParam();
    gfx->set_view({0, 0}, {float(screen_w), float(screen_h)});
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 2));
    mount();
    for (bool quicktime : {false, true}) {
        std::unique_ptr<tb_avclip_video> clip;
        if (quicktime)
            clip = std::make_unique<tb_avclip_video_qt>(*qt, files.open("m.avi"));
        else
            clip = std::make_unique<tb_avclip_video_dshow>(*dshow, files.open("m.avi"));
        ASSERT_TRUE(clip->play(0));
        const tb_rect& shows = quicktime ? tb_rect{} : c.covered;
        int covered = 0, movie = 0;
        for (int i = 0; i < 3; ++i)
            frame([&] {
                if (c.size.x == 0)
                    clip->draw_logical_at(c.position);
                else
                    clip->draw_logical_in(c.position, c.size);
            });
        for (int y = 0; y < screen_h; ++y)
            for (int x = 0; x < screen_w; ++x) {
                const bool inside = x >= shows.left && x < shows.right && y >= shows.top && y < shows.bottom;
                covered += inside;
                movie += inside ? shown_frame(x, y) >= 0 : !black(x, y);
            }
        EXPECT_EQ(movie, covered) << (quicktime ? "quicktime" : "directshow");
    }
}

constexpr float huge = 3e38f;
constexpr float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(positions, video_clips_far,
                         testing::Values(far_case{"huge", {huge, huge}, {0, 0}, {}},
                                         far_case{"inf_minus_inf", {inf, -inf}, {0, 0}, {}},
                                         far_case{"minus_inf_inf", {-inf, inf}, {0, 0}, {}},
                                         far_case{"minus_huge", {-huge, -huge}, {0, 0}, {}},
                                         far_case{"huge_size", {10, 10}, {huge, huge}, {10, 10, 64, 48}},
                                         far_case{"infinite_size", {0, 0}, {inf, inf}, {0, 0, 64, 48}}),
                         [](const testing::TestParamInfo<far_case>& info) { return std::string(info.param.name); });

// A start far beyond the movie's end (from a layout value, say) seeks past it: the movie ends at
// its next draw.
TEST_F(video_clips, far_off_starts_end_the_movie)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 2));
    mount();
    for (float start : {huge, inf}) {
        tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
        ASSERT_TRUE(clip.play(start));
        EXPECT_EQ(clip.time(), int64_t(1e8) * 10000000);
        frame([&] { clip.draw_at({0, 0}); });
        EXPECT_FALSE(clip.is_playing()) << start;

        tb_avclip_video_qt quicktime(*qt, files.open("m.avi"));
        ASSERT_TRUE(quicktime.play(start));
        EXPECT_EQ(quicktime.movie_time(), int64_t(1e8) * quicktime.time_scale());
        EXPECT_FALSE(quicktime.is_playing()) << start;
    }
}

TEST_F(video_clips, lost_movie_surface_is_restored_or_the_frame_skipped)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 5, 10));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.play(0));
    frame([&] { clip.draw_at({0, 0}); });
    ASSERT_EQ(shown_frame(5, 5), 0);

    options.display.restore_result = DDERR_WRONGMODE;
    gfx->dd->mark_surfaces_lost();
    EXPECT_EQ(clip.surface()->is_lost(), DDERR_SURFACELOST);
    options.display.restore_result = DD_OK;
    gfx->primary->restore();
    options.display.restore_result = DDERR_WRONGMODE;
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_TRUE(black(5, 5));
    EXPECT_NE(read_log().find("tb_avclip_video_dshow, dds1->Restore, DDERR_WRONGMODE"), std::string::npos);

    options.display.restore_result = DD_OK;
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(clip.surface()->is_lost(), DD_OK);
    EXPECT_EQ(shown_frame(5, 5), 1); // refilled by the next frame
}

// Suspension pauses a playing clip and resumes it where it was.
TEST_F(video_clips, suspension_pauses_and_resumes_in_place)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 5, 10));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.play(0.8f)); // frame 4
    frame([&] { clip.draw_at({0, 0}); });
    dshow->suspend_clips(true);
    EXPECT_FALSE(clip.is_playing());
    EXPECT_FALSE(clip.play(-1)); // remembered for the resume
    advance_ms(400);
    dshow->suspend_clips(false);
    EXPECT_TRUE(clip.is_playing());
    frame([&] { clip.draw_at({0, 0}); });
    EXPECT_EQ(shown_frame(5, 5), 4);
}

TEST_F(video_clips, movies_come_from_directories_only_unless_they_are_mov)
{
    add_packed("packed.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 4));
    add_packed("packed.mov", movie(tb_movie_video::cinepak, tb_movie_audio::none, 5, 4));
    add_loose("loose.avi", movie(tb_movie_video::cinepak, tb_movie_audio::none, 25, 4));
    mount();
    tb_avclip_video_dshow from_pack(*dshow, files.open("packed.avi"));
    EXPECT_FALSE(from_pack.is_valid());
    EXPECT_FALSE(from_pack.play(0));
    tb_avclip_video_dshow from_disk(*dshow, files.open("loose.avi"));
    EXPECT_TRUE(from_disk.is_valid());

    std::string temp;
    {
        tb_avclip_video_qt clip(*qt, files.open("packed.mov"));
        ASSERT_TRUE(clip.is_valid());
        temp = clip.temp_name();
        EXPECT_TRUE(std::filesystem::exists(temp));
        EXPECT_EQ(std::filesystem::path(temp).parent_path(), std::filesystem::temp_directory_path());
        EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(clip.movie_box(), (tb_rect{0, 0, 32, 24}));
        ASSERT_TRUE(clip.play(0));
        EXPECT_TRUE(clip.is_playing());
        EXPECT_EQ(first_frame([&] { clip.draw_at({16, 12}); }, 20, 20), 0);
        EXPECT_TRUE(black(15, 20));
    }
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(video_clips, quicktime_clip_plays_in_its_time_scale_and_is_done_undrawn)
{
    add_loose("m.mov", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 5, 2));
    mount();
    tb_avclip_video_qt clip(*qt, files.open("m.mov"));
    ASSERT_TRUE(clip.is_valid());
    ASSERT_GT(clip.time_scale(), 0);
    ASSERT_TRUE(clip.play(0.1f));
    clip.stop();
    EXPECT_EQ(clip.movie_time(), clip.time_scale() / 10);
    ASSERT_TRUE(clip.play(0));
    EXPECT_EQ(first_frame([&] { clip.draw_at({0, 0}); }, 5, 5), 0);
    EXPECT_TRUE(clip.is_playing());
    advance_ms(500); // past its end, not drawn
    EXPECT_FALSE(clip.is_playing());
}

TEST_F(video_clips, broken_movies_give_invalid_clips_with_the_log_line)
{
    dir.write("loose/junk.avi", std::string(3000, 'j'));
    dir.write("loose/junk.mov", std::string(3000, 'j'));
    add_loose("sound.avi", movie(tb_movie_video::none, tb_movie_audio::pcm_s16));
    mount();
    tb_avclip_video_dshow junk(*dshow, files.open("junk.avi"));
    EXPECT_FALSE(junk.is_valid());
    EXPECT_NE(read_log().find("tb_avclip_video_dshow, amstream->OpenFile, E_FAIL"), std::string::npos);
    tb_avclip_video_dshow no_pictures(*dshow, files.open("sound.avi"));
    EXPECT_FALSE(no_pictures.is_valid());
    EXPECT_NE(read_log().find("tb_avclip_video_dshow, mms->GetMediaStream, "), std::string::npos);
    std::string temp;
    {
        tb_avclip_video_qt junk_qt(*qt, files.open("junk.mov"));
        EXPECT_FALSE(junk_qt.is_valid());
        temp = junk_qt.temp_name();
    }
    EXPECT_NE(read_log().find("tb_avclip_video_qt, OpenMovieFile"), std::string::npos);
    EXPECT_FALSE(temp.empty());
    EXPECT_FALSE(std::filesystem::exists(temp));
    tb_avclip_video_dshow missing(*dshow, files.open("none.avi"));
    EXPECT_FALSE(missing.is_valid());
    EXPECT_FALSE(missing.is_playing());
    missing.draw_at({0, 0}); // does nothing
}

TEST_F(video_clips, sound_track_reaches_the_mixer_and_pauses_with_the_clip)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::ima_adpcm, 25, 25));
    mount();
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.play(0));
    frame([&] { clip.draw_at({0, 0}); });
    const auto peak_of = [&](uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        sound->DS()->mixer().render(out.data(), frames);
        int peak = 0;
        for (int16_t s : out)
            peak = std::max(peak, std::abs(int(s)));
        return peak;
    };
    int playing = 0;
    for (int i = 0; i < 200 && playing < test_tone_amplitude / 2; ++i) { // the decoder runs on its own
        playing = std::max(playing, peak_of(1024));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    playing = std::max(playing, peak_of(2048));
    EXPECT_GT(playing, test_tone_amplitude * 7 / 10);
    EXPECT_LT(playing, test_tone_amplitude * 13 / 10);
    clip.stop();
    EXPECT_EQ(peak_of(2048), 0);
}

// Movies that play without sound say so once for each reason, not once for each movie.
TEST_F(video_clips, silent_movies_tell_why_once_per_reason)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::ima_adpcm, 25, 25));
    mount();
    tb_sfx_server_null silent("no sound device: the test's reason");
    struct {
        tb_sfx_server* sound;
        const char* reason;
    } const cases[] = {{&silent, "(no sound device: the test's reason)"}, {nullptr, "(no sound server)"}};
    for (const auto& t : cases) {
        const size_t before = read_log().size();
        {
            tb_server_av_video_dshow server(gfx.get(), t.sound, &clock);
            std::vector<std::unique_ptr<tb_avclip_video_dshow>> clips;
            for (int i = 0; i < 3; ++i) {
                clips.push_back(std::make_unique<tb_avclip_video_dshow>(server, files.open("m.avi")));
                EXPECT_TRUE(clips.back()->is_valid());
            }
            EXPECT_TRUE(clips[0]->play(0)) << "it plays, silently";
        }
        std::istringstream lines(read_log().substr(before));
        std::vector<std::string> told;
        for (std::string line; std::getline(lines, line);)
            if (line.find("amstream->AddMediaStream") != std::string::npos)
                told.push_back(line);
        ASSERT_EQ(told.size(), 1u) << t.reason;
        EXPECT_NE(told[0].find("LOG_WARNING: tb_avclip_video_dshow, amstream->AddMediaStream, "), std::string::npos);
        EXPECT_NE(told[0].find(t.reason), std::string::npos) << told[0];
    }
}

class video_clips_images : public video_clips, public testing::WithParamInterface<image_variant> {};

// A clip whose movie lies in a disc image plays from a time with its sound; a damaged movie there
// gives an invalid clip and the open's log line.
TEST_P(video_clips_images, movies_in_a_disc_image_play_and_broken_ones_are_logged)
{
    add_loose("m.avi", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 5, 12));
    dir.write("loose/junk.avi", std::string(3000, 'j'));
    mount_image(GetParam().kind);
    tb_avclip_video_dshow clip(*dshow, files.open("m.avi"));
    ASSERT_TRUE(clip.is_valid());
    ASSERT_TRUE(clip.play(1.5f)); // frame 7
    frame([&] { clip.draw_at({8, 4}); });
    EXPECT_EQ(shown_frame(8, 4), 7);
    EXPECT_EQ(shown_frame(8 + 31, 4 + 23), 7);
    frame([&] { clip.draw_at({8, 4}); });
    EXPECT_EQ(shown_frame(20, 20), 8);
    std::vector<int16_t> out(4096 * 2);
    int peak = 0;
    for (int i = 0; i < 200 && peak < test_tone_amplitude / 2; ++i) { // the decoder runs on its own
        sound->DS()->mixer().render(out.data(), 1024);
        for (int16_t s : out)
            peak = std::max(peak, std::abs(int(s)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(peak, test_tone_amplitude * 7 / 10);

    tb_avclip_video_dshow junk(*dshow, files.open("junk.avi"));
    EXPECT_FALSE(junk.is_valid());
    EXPECT_NE(read_log().find("tb_avclip_video_dshow, amstream->OpenFile, E_FAIL"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(kinds, video_clips_images, testing::ValuesIn(image_variants),
                         [](const testing::TestParamInfo<image_variant>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
