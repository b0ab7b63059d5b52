// SPDX-License-Identifier: GPL-3.0-or-later
// The stream layer on movies made by our writer: which frame lands in the surface and when,
// seeking, the stopped state, the polled update, end of stream, and the sound track.
#include "core/tb_result_codes.h"
#include "platform/files/tb_disk.h"
#include "platform/movie/tb_movie_stream.h"
#include "tests/support/disc_images.h"
#include "tests/support/movie_memory_target.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_movies.h"
#include "tests/support/thread_wakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Collects what the movie sends to the sound output.
struct capture_sound : tb_movie_sound_output {
    std::mutex lock;
    int rate = 0;
    int channels = 0;
    bool paused = false;
    std::vector<int16_t> samples;
    int clears = 0;

    bool start(int r, int c) override
    {
        rate = r;
        channels = c;
        return true;
    }
    void write(const int16_t* s, size_t frames) override
    {
        std::lock_guard<std::mutex> guard(lock);
        samples.insert(samples.end(), s, s + frames * size_t(channels));
    }
    size_t queued_frames() override
    {
        std::lock_guard<std::mutex> guard(lock);
        return samples.size() / size_t(std::max(channels, 1));
    }
    void set_paused(bool p) override { paused = p; }
    void clear() override
    {
        std::lock_guard<std::mutex> guard(lock);
        samples.clear();
        ++clears;
    }
    int peak()
    {
        std::lock_guard<std::mutex> guard(lock);
        int best = 0;
        for (int16_t s : samples)
            best = std::max(best, std::abs(int(s)));
        return best;
    }
};

struct movie_file {
    temp_dir dir;
    std::string path;
    explicit movie_file(const test_movie& movie, const char* name = "m.avi") : path(dir.file(name))
    {
        std::string error;
        EXPECT_TRUE(write_test_movie(path, movie, &error)) << error;
    }
};

test_movie make(tb_movie_video video, tb_movie_audio audio, int fps, int frames)
{
    test_movie m;
    m.video = video;
    m.audio = audio;
    m.fps = fps;
    m.frames = frames;
    return m;
}

int64_t frame_time(int frame, int fps)
{
    return int64_t(frame) * 10000000 / fps;
}

// A movie written, opened without sound, with a sample on a 16-bit surface of its size.
struct opened {
    movie_file file;
    tb_movie_stream stream;
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    std::unique_ptr<tb_movie_sample> sample;
    explicit opened(const test_movie& m, tb_movie_test_clock* clock = nullptr) : file(m), stream(clock)
    {
        uint32_t result = E_FAIL;
        if (stream.open(file.path, nullptr) == S_OK)
            sample = stream.create_sample(target, result);
    }
};

// A clock that moves only when a test moves it (or a paced update waits for a frame).
struct manual_clock : tb_movie_test_clock {
    void advance_ms(int ms) { advance(int64_t(ms) * 1000000); }
};

TEST(movie_stream, opens_only_movies_with_pictures)
{
    temp_dir dir;
    dir.write("junk.avi", std::string(4000, 'x'));
    tb_movie_stream missing, junk, sound_only;
    EXPECT_EQ(missing.open(dir.file("none.avi"), nullptr), E_FAIL);
    EXPECT_EQ(junk.open(dir.file("junk.avi"), nullptr), E_FAIL);

    ASSERT_TRUE(write_test_movie(dir.file("a.wav"), make(tb_movie_video::none, tb_movie_audio::ima_adpcm, 25, 5)));
    ASSERT_EQ(sound_only.open(dir.file("a.wav"), nullptr), S_OK);
    int32_t w, h;
    EXPECT_EQ(sound_only.video_format(w, h), MS_E_NOSTREAM);
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    uint32_t result = S_OK;
    EXPECT_EQ(sound_only.create_sample(target, result), nullptr);
    EXPECT_EQ(result, MS_E_NOSTREAM);
}

struct format_case {
    const char* name;
    tb_movie_video video;
    const char* file;
    uint32_t bits, r, g, b;
};

class movie_stream_formats : public testing::TestWithParam<format_case> {};

// A seek into the middle of a group of frames shows the frame at that time, in every codec
// and every surface format; the next update shows the next frame.
TEST_P(movie_stream_formats, seek_shows_the_frame_at_that_time)
{
    const format_case& c = GetParam();
    manual_clock clock;
    movie_file movie(make(c.video, tb_movie_audio::none, 5, 20), c.file);
    tb_movie_stream stream(&clock);
    ASSERT_EQ(stream.open(movie.path, nullptr), S_OK);
    int32_t w, h;
    ASSERT_EQ(stream.video_format(w, h), S_OK);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    movie_memory_target target(w, h, c.bits, c.r, c.g, c.b);
    uint32_t result;
    auto sample = stream.create_sample(target, result);
    ASSERT_NE(sample, nullptr);

    ASSERT_EQ(stream.seek(frame_time(17, 5) + 1000000), S_OK); // half way into frame 17
    ASSERT_EQ(stream.set_running(true), S_OK);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 17);
    EXPECT_EQ(frame_of_colour(target.pixel(0, 0)), 17); // the whole picture, corner to corner
    EXPECT_EQ(frame_of_colour(target.pixel(w - 1, h - 1)), 17);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 18);

    ASSERT_EQ(stream.seek(frame_time(5, 5)), S_OK);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    codecs_and_surfaces, movie_stream_formats,
    testing::Values(format_case{"cinepak_565", tb_movie_video::cinepak, "a.avi", 16, 0xF800, 0x07E0, 0x001F},
                    format_case{"cinepak_555", tb_movie_video::cinepak, "a.avi", 16, 0x7C00, 0x03E0, 0x001F},
                    format_case{"cinepak_24", tb_movie_video::cinepak, "a.avi", 24, 0xFF0000, 0xFF00, 0xFF},
                    format_case{"cinepak_32", tb_movie_video::cinepak, "a.avi", 32, 0xFF0000, 0xFF00, 0xFF},
                    format_case{"msvideo1_565", tb_movie_video::msvideo1, "a.avi", 16, 0xF800, 0x07E0, 0x001F},
                    format_case{"msvideo1_32", tb_movie_video::msvideo1, "a.avi", 32, 0xFF0000, 0xFF00, 0xFF},
                    format_case{"mjpeg_565", tb_movie_video::mjpeg, "a.avi", 16, 0xF800, 0x07E0, 0x001F},
                    format_case{"mpeg4_32", tb_movie_video::mpeg4, "a.avi", 32, 0xFF0000, 0xFF00, 0xFF},
                    format_case{"mpeg4_bgr32", tb_movie_video::mpeg4, "a.avi", 32, 0xFF, 0xFF00, 0xFF0000},
                    format_case{"quicktime_565", tb_movie_video::cinepak, "a.mov", 16, 0xF800, 0x07E0, 0x001F}),
    [](const testing::TestParamInfo<format_case>& info) { return std::string(info.param.name); });

// The synchronous update shows every frame once, in order, each when its time has come, then
// reports the end.
TEST(movie_stream, synchronous_updates_play_every_frame_in_time)
{
    manual_clock clock;
    opened movie(make(tb_movie_video::cinepak, tb_movie_audio::none, 25, 10), &clock);
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    EXPECT_EQ(sample->update(0), MS_E_NOTRUNNING);
    stream.seek(0);
    stream.set_running(true);
    std::vector<int> shown;
    while (sample->update(0) == S_OK) {
        shown.push_back(target.frame());
        EXPECT_EQ(stream.time(), frame_time(shown.back(), 25));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(sample->update(0), MS_S_ENDOFSTREAM);
}

// On the real clock the update makes the caller wait for the movie; a late caller is given the
// frame that is due, so the pictures keep up with the clock.
TEST(movie_stream, synchronous_updates_pace_the_caller_to_the_movie)
{
    opened movie(make(tb_movie_video::cinepak, tb_movie_audio::none, 25, 10));
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    stream.seek(0);
    stream.set_running(true);
    auto start = std::chrono::steady_clock::now();
    std::vector<int> shown;
    while (sample->update(0) == S_OK) {
        shown.push_back(target.frame());
        EXPECT_GE(stream.time(), frame_time(shown.back(), 25));
        if (shown.size() == 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(130)); // three frames late
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(360));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 9);
    EXPECT_LT(shown.size(), 10u);
}

TEST(movie_stream, stopped_stream_keeps_its_time_and_its_picture)
{
    manual_clock clock;
    opened movie(make(tb_movie_video::cinepak, tb_movie_audio::none, 25, 10), &clock);
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    stream.seek(frame_time(3, 25));
    stream.set_running(true);
    ASSERT_EQ(sample->update(0), S_OK);
    stream.set_running(false);
    int64_t paused_at = stream.time();
    EXPECT_GE(paused_at, frame_time(3, 25));
    clock.advance_ms(100);
    EXPECT_EQ(stream.time(), paused_at);
    EXPECT_FALSE(stream.is_running());
    EXPECT_EQ(sample->update(0), MS_E_NOTRUNNING);
    EXPECT_EQ(sample->update(tb_movie_update_async), MS_E_NOTRUNNING);
    EXPECT_EQ(target.frame(), 3);
}

// Each stream runs on the clock it was given: moving one clock moves only its own streams.
TEST(movie_stream, streams_on_different_clocks_keep_their_own_time)
{
    manual_clock first_clock, second_clock;
    const test_movie m = make(tb_movie_video::cinepak, tb_movie_audio::none, 25, 10);
    opened first(m, &first_clock), second(m, &second_clock);
    ASSERT_TRUE(first.sample);
    ASSERT_TRUE(second.sample);
    for (opened* o : {&first, &second}) {
        o->stream.seek(0);
        o->stream.set_running(true);
    }
    first_clock.advance_ms(100);
    EXPECT_EQ(first.stream.time(), 1000000);
    EXPECT_EQ(second.stream.time(), 0);
    second_clock.advance_ms(40);
    EXPECT_EQ(first.stream.time(), 1000000);
    EXPECT_EQ(second.stream.time(), 400000);
}

// The polled update never waits: pending until the frame is due, then in the surface; at the
// end it reports the end of the stream. The clock moves on while the update is pending, but never
// past the next frame's time until that frame is shown, however slowly the machine decodes.
TEST(movie_stream, polled_updates_never_wait_and_report_the_end)
{
    constexpr int frames = 6, frame_ms = 40;
    manual_clock clock;
    opened movie(make(tb_movie_video::cinepak, tb_movie_audio::none, 25, frames), &clock);
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    stream.seek(0);
    stream.set_running(true);
    std::vector<int> shown;
    int pending = 0, now_ms = 0;
    bool ended = false;
    for (int i = 0; i < 20000 && !ended; ++i) {
        uint32_t started = sample->update(tb_movie_update_async);
        EXPECT_TRUE(started == S_OK || started == MS_E_BUSY);
        uint32_t status = sample->completion_status();
        ended = status == MS_S_ENDOFSTREAM;
        if (status == S_OK && (shown.empty() || shown.back() != target.frame())) {
            shown.push_back(target.frame());
            EXPECT_GE(stream.time(), frame_time(shown.back(), 25));
        }
        const int next_due = shown.empty() ? 0 : (shown.back() + 1) * frame_ms;
        if (status == MS_S_PENDING) {
            ++pending;
            const int step = shown.size() == size_t(frames) ? 5 : std::min(5, next_due - now_ms);
            if (step > 0) {
                clock.advance_ms(step);
                now_ms += step;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GT(pending, 0);
    // The last frame stays for its own 40 ms before the end is reported.
    EXPECT_GE(now_ms, frames * frame_ms);
    EXPECT_LT(now_ms, frames * frame_ms + 10);
}

struct sound_case {
    const char* name;
    tb_movie_audio audio;
    int channels;
};

class movie_stream_sound : public testing::TestWithParam<sound_case> {};

// The sound track goes to the output from the seek position on, paused while the stream is
// stopped; a seek drops what was queued.
TEST_P(movie_stream_sound, sound_track_reaches_the_output)
{
    manual_clock clock;
    test_movie m = make(tb_movie_video::cinepak, GetParam().audio, 25, 25);
    m.channels = GetParam().channels;
    movie_file movie(m);
    capture_sound sound;
    tb_movie_stream stream(&clock);
    ASSERT_EQ(stream.open(movie.path, &sound), S_OK);
    ASSERT_TRUE(stream.has_sound());
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(sound.channels, m.channels);
    EXPECT_TRUE(sound.paused);
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    uint32_t result;
    auto sample = stream.create_sample(target, result);
    stream.seek(frame_time(12, 25)); // half a second in
    stream.set_running(true);
    EXPECT_FALSE(sound.paused);
    while (sample->update(0) == S_OK) {
    }
    // Half a second of tone (less what an ADPCM block rounds off), at its own loudness.
    EXPECT_GT(sound.queued_frames(), 22050 * 45 / 100);
    EXPECT_LT(sound.queued_frames(), 22050 * 55 / 100 + 2048);
    EXPECT_GT(sound.peak(), test_tone_amplitude * 8 / 10);
    EXPECT_LT(sound.peak(), test_tone_amplitude * 12 / 10);
    stream.set_running(false);
    EXPECT_TRUE(sound.paused);
    int clears = sound.clears;
    stream.seek(0);
    EXPECT_EQ(sound.clears, clears + 1);
}

INSTANTIATE_TEST_SUITE_P(tracks, movie_stream_sound,
                         testing::Values(sound_case{"pcm_mono", tb_movie_audio::pcm_s16, 1},
                                         sound_case{"pcm8_stereo", tb_movie_audio::pcm_u8, 2},
                                         sound_case{"ima_adpcm_stereo", tb_movie_audio::ima_adpcm, 2},
                                         sound_case{"mpeg_audio", tb_movie_audio::mp2, 1}),
                         [](const testing::TestParamInfo<sound_case>& info) { return std::string(info.param.name); });

TEST(movie_stream, silent_without_an_output)
{
    movie_file movie(make(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 25, 3));
    tb_movie_stream stream;
    ASSERT_EQ(stream.open(movie.path, nullptr), S_OK);
    EXPECT_FALSE(stream.has_sound());
}

// The decoding thread exists from the first run on and, with nothing to do, sleeps: stopped,
// or at the end of the movie while it still runs, it is not woken by a clock.
TEST(movie_stream, the_decoding_thread_sleeps_without_work)
{
    movie_file movie(make(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, 25, 50));
    const auto before_open = thread_switches();
    capture_sound sound;
    tb_movie_stream stream;
    ASSERT_EQ(stream.open(movie.path, &sound), S_OK);
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    uint32_t result;
    auto sample = stream.create_sample(target, result);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(thread_switches().size(), before_open.size()); // opened, nothing to decode yet
    EXPECT_TRUE(sound.samples.empty());

    stream.seek(0);
    stream.set_running(true);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(thread_switches().size(), before_open.size() + 1);
    // Idle for half a second: the decoder itself wakes at most twice, however much it had to do.
    auto idle_wakes = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // what it does at once
        const auto before = thread_switches();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // This thread slept through it too: one switch to leave, one to come back at most.
        return switches_between(before, thread_switches());
    };
    stream.set_running(false);
    EXPECT_LE(idle_wakes(), 4u) << "stopped";

    // Running to the end: the rest of the movie decoded, the thread waits for a seek or its end.
    stream.set_running(true);
    while (sample->update(0) == S_OK) {
    }
    EXPECT_TRUE(stream.is_running());
    EXPECT_LE(idle_wakes(), 4u) << "at the end";
    EXPECT_EQ(target.frame(), 49);
}

// A movie whose header gives its pictures rate / scale frames per second, opened without sound.
struct retimed {
    movie_file file;
    tb_movie_stream stream;
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    std::unique_ptr<tb_movie_sample> sample;
    retimed(int frames, uint32_t rate, uint32_t scale, tb_movie_test_clock* clock = nullptr)
        : file(make(tb_movie_video::cinepak, tb_movie_audio::none, 25, frames)), stream(clock)
    {
        uint32_t result = E_FAIL;
        if (set_avi_frame_rate(file.path, rate, scale) && stream.open(file.path, nullptr) == S_OK)
            sample = stream.create_sample(target, result);
    }
};

constexpr int64_t quarter_of_a_second = 2500000;

// A movie of one frame per 100 s: the synchronous update waits a quarter of a second at most and
// leaves the first frame in the surface until the second one is due.
TEST(movie_stream, a_slow_movie_never_holds_the_caller_longer_than_a_quarter_of_a_second)
{
    manual_clock clock;
    retimed movie(3, 1, 100, &clock);
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    stream.seek(0);
    stream.set_running(true);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(sample->update(0), MS_S_PENDING);
        EXPECT_EQ(stream.time(), i * quarter_of_a_second);
        EXPECT_EQ(target.frame(), 0);
    }
    clock.advance_ms(100 * 1000);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 1);
    EXPECT_EQ(stream.time(), 100 * 10000000LL + 3 * quarter_of_a_second); // due since the advance
}

// The same on the real clock: each update comes back at once with the frame it has.
TEST(movie_stream, a_slow_movie_on_the_real_clock_keeps_the_caller_going)
{
    retimed movie(3, 1, 100);
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    stream.seek(0);
    stream.set_running(true);
    ASSERT_EQ(sample->update(0), S_OK);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sample->update(0), MS_S_PENDING);
    // Five quarters of a second of waiting (measured about 1.25 s); the bound leaves a loaded
    // machine plenty of room, where the unbounded wait took 100 s for each update.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(stream.time(), 100 * 10000000LL);
    EXPECT_EQ(target.frame(), 0);
}

// Frame times far beyond any real movie (one frame per 68 years) stay in range: the updates
// still come back, and once the clock has passed them the frames show and the stream ends.
TEST(movie_stream, frame_times_beyond_any_movie_are_kept_in_range)
{
    manual_clock clock;
    retimed movie(6, 1, 0x7FFFFFFF, &clock);
    ASSERT_TRUE(movie.sample);
    auto& [file, stream, target, sample] = movie;
    stream.seek(0);
    stream.set_running(true);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sample->update(0), MS_S_PENDING);
    // Past the latest time a stream keeps (2^52 units of 100 ns, about 14 years).
    clock.advance((int64_t(1) << 52) * 100 + 1000000000);
    std::vector<int> shown;
    uint32_t result = S_OK;
    for (int i = 0; i < 50 && (result == S_OK || result == MS_S_PENDING); ++i) {
        result = sample->update(0);
        if (result == S_OK)
            shown.push_back(target.frame());
    }
    EXPECT_EQ(result, MS_S_ENDOFSTREAM);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 5);
}

// Movies inside disc images. Each is played from its directory copy and from the image in the
// same way: every frame's pixels at its stream time, through a seek made before playing and
// one made while playing, and the sound track heard after the second seek.
struct played {
    uint32_t opened = E_UNEXPECTED;
    std::vector<int64_t> times;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<int> frames;
    uint32_t last = S_OK; // what the update that ended the playing gave
    std::vector<int16_t> sound;
};

void show_frames(tb_movie_stream& stream, tb_movie_sample& sample, const movie_memory_target& target, size_t most,
                 played& out)
{
    for (size_t i = 0; i < most && (out.last = sample.update(0)) == S_OK; ++i) {
        out.times.push_back(stream.time());
        out.pictures.push_back(target.memory);
        out.frames.push_back(target.frame());
    }
}

// Seeks to first, shows three frames, seeks to then and shows the rest.
played play(const std::string& path, int64_t first, int64_t then, tb_movie_test_clock& clock)
{
    played out;
    capture_sound sound;
    tb_movie_stream stream(&clock);
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    out.opened = stream.open(path, &sound);
    uint32_t result = E_FAIL;
    auto sample = out.opened == S_OK ? stream.create_sample(target, result) : nullptr;
    if (!sample)
        return out;
    stream.seek(first);
    stream.set_running(true);
    show_frames(stream, *sample, target, 3, out);
    stream.seek(then);
    show_frames(stream, *sample, target, 1000, out);
    std::lock_guard<std::mutex> guard(sound.lock);
    out.sound = sound.samples;
    return out;
}

constexpr int disc_fps = 10;
constexpr int disc_frames = 20;

struct disc_movie_case {
    const char* name;
    int first_frame; // where the first seek lands, in frames
    int then_frame;  // and the second
    size_t keep;     // bytes of the movie file kept, 0 for all of them
    int last_frame;
};

const disc_movie_case disc_movie_cases[] = {
    {"from_the_start_then_forward", 0, 15, 0, disc_frames - 1},
    {"from_the_middle_then_back", 12, 2, 0, disc_frames - 1},
    // A movie cut short on the disc plays what is left of it, in the image as in the directory.
    {"cut_short", 0, 4, 60000, 10},
};

void PrintTo(const disc_movie_case& c, std::ostream* out)
{
    *out << c.name;
}

std::string disc_movie_bytes(const temp_dir& dir, size_t keep)
{
    test_movie m = make(tb_movie_video::cinepak, tb_movie_audio::pcm_s16, disc_fps, disc_frames);
    EXPECT_TRUE(write_test_movie(dir.file("written.avi"), m));
    std::string bytes = dir.read("written.avi");
    return keep ? bytes.substr(0, keep) : bytes;
}

// The movie written into a tree, the tree as an image of one kind, and the movie's path in both.
struct disc_movie {
    temp_dir dir;
    std::string in_directory;
    std::string in_image;

    disc_movie(image_kind kind, const std::string& bytes)
    {
        dir.write("tree/movies/res_large/mov_intro.avi", bytes);
        in_directory = dir.file("tree/movies/res_large/mov_intro.avi");
        std::string image;
        tb_disk_finder finder;
        if (!write_image(dir.file("tree"), kind, dir.file("disc"), image) ||
            !finder.find(image + "/movies/res_large/mov_intro.avi", in_image))
            in_image.clear();
    }
};

class movie_stream_disc_image : public testing::TestWithParam<std::tuple<image_variant, disc_movie_case>> {};

TEST_P(movie_stream_disc_image, plays_as_from_the_directory_copy)
{
    const auto& [variant, c] = GetParam();
    manual_clock clock;
    temp_dir scratch;
    disc_movie movie(variant.kind, disc_movie_bytes(scratch, c.keep));
    ASSERT_FALSE(movie.in_image.empty());
    const int64_t first = frame_time(c.first_frame, disc_fps) + 100000, then = frame_time(c.then_frame, disc_fps);
    const played directory = play(movie.in_directory, first, then, clock);
    const played image = play(movie.in_image, first, then, clock);
    ASSERT_EQ(directory.opened, S_OK);
    ASSERT_EQ(image.opened, S_OK);
    // The directory copy itself plays the frames asked for, so that the two agree on something.
    ASSERT_GE(directory.frames.size(), 4u);
    EXPECT_EQ(directory.frames[0], c.first_frame);
    EXPECT_EQ(directory.frames[3], c.then_frame);
    EXPECT_EQ(directory.last, MS_S_ENDOFSTREAM);
    EXPECT_EQ(directory.frames.back(), c.last_frame);
    EXPECT_GT(directory.sound.size(), 22050u / disc_fps);

    EXPECT_EQ(image.times, directory.times);
    EXPECT_EQ(image.frames, directory.frames);
    EXPECT_TRUE(image.pictures == directory.pictures) << "the pixels differ";
    EXPECT_EQ(image.last, directory.last);
    EXPECT_TRUE(image.sound == directory.sound) << image.sound.size() << " samples against " << directory.sound.size();
}

INSTANTIATE_TEST_SUITE_P(kinds, movie_stream_disc_image,
                         testing::Combine(testing::ValuesIn(image_variants), testing::ValuesIn(disc_movie_cases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(movie_stream_disc_image, a_damaged_movie_in_an_image_fails_to_open)
{
    disc_movie junk(image_kind::rock_ridge_joliet, std::string(6000, 'x'));
    ASSERT_FALSE(junk.in_image.empty());
    tb_movie_stream stream;
    EXPECT_EQ(stream.open(junk.in_image, nullptr), E_FAIL);
    tb_movie_stream missing;
    EXPECT_EQ(missing.open(junk.in_image + ".none", nullptr), E_FAIL);
}

// An image file that ends inside the movie's data: refused when the movie is opened, and the
// end of the movie when the image is cut while it plays (a read error, not a hang or a crash).
TEST(movie_stream_disc_image, a_movie_past_the_end_of_a_cut_image_fails_cleanly)
{
    manual_clock clock;
    temp_dir scratch;
    const std::string bytes = disc_movie_bytes(scratch, 0);
    disc_movie movie(image_kind::rock_ridge_joliet, bytes);
    ASSERT_FALSE(movie.in_image.empty());
    const std::string image = movie.dir.file("disc.iso");
    const size_t at = movie.dir.read("disc.iso").find(bytes);
    ASSERT_NE(at, std::string::npos);

    tb_movie_stream stream(&clock);
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    ASSERT_EQ(stream.open(movie.in_image, nullptr), S_OK);
    uint32_t result = E_FAIL;
    auto sample = stream.create_sample(target, result);
    ASSERT_TRUE(sample);
    stream.seek(0);
    stream.set_running(true);
    ASSERT_EQ(sample->update(0), S_OK);
    EXPECT_EQ(target.frame(), 0);
    std::filesystem::resize_file(image, at + bytes.size() / 2);
    stream.seek(frame_time(disc_frames - 2, disc_fps));
    EXPECT_EQ(sample->update(0), MS_S_ENDOFSTREAM);
    EXPECT_EQ(target.frame(), 0);

    tb_movie_stream reopened(&clock);
    EXPECT_EQ(reopened.open(movie.in_image, nullptr), E_FAIL);
}

} // namespace
