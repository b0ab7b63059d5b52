// SPDX-License-Identifier: GPL-3.0-or-later
// Which clock a movie's pictures keep to: the sound the listener has heard, through a sound card
// that stalls and has a latency of its own, and the movie's end, which comes once its last
// frame and its last sound are over.
#include "core/tb_result_codes.h"
#include "platform/movie/tb_movie_stream.h"
#include "platform/sound/tb_mixer.h"
#include "platform/sound/tb_mixer_movie_sound.h"
#include "platform/testing/tb_test_sound_output.h"
#include "tests/support/movie_memory_target.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_movies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int fps = 25;
constexpr int64_t units_per_second = 10000000;

std::string written(temp_dir& dir, int frames, tb_movie_audio audio)
{
    test_movie movie;
    movie.audio = audio;
    movie.fps = fps;
    movie.frames = frames;
    const std::string path = dir.file("m.avi");
    std::string error;
    EXPECT_TRUE(write_test_movie(path, movie, &error)) << error;
    return path;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 1e9;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A frame as it was shown: which one, and when on the monotonic clock.
struct shown_frame {
    int frame;
    double at;
};

// Plays a movie of 2.4 seconds with sound through the test's sound card (30 ms of latency)
// to its end, on the real clock; the card stalls for half a second from 0.8 s of the movie on
// when asked to. Offsets are how much later the sound of each shown frame was heard than the
// frame was seen: positive when the sound lags behind.
struct av_run {
    static constexpr int frames = 60;       // fewer than the 64 colours frames have
    static constexpr uint32_t rate = 48000; // the movie's 22050 Hz converted
    temp_dir dir;
    std::shared_ptr<tb_mixer> mixer = std::make_shared<tb_mixer>(rate);
    tb_test_sound_output output{rate, tb_mixer::chunk_frames, 0.030};
    std::vector<shown_frame> shown;
    double stall_ended = 0;
    double ended = 0;
    std::vector<int16_t> played;
    size_t tone_starts = 0;

    // Plays it; the test checks for fatal failures after.
    void play(bool stall)
    {
        output.start(mixer);
        tb_mixer_movie_sound sound(mixer);
        tb_movie_stream stream;
        ASSERT_EQ(stream.open(written(dir, frames, tb_movie_audio::pcm_s16), &sound), S_OK);
        movie_memory_target target = movie_memory_target::rgb565(32, 24);
        uint32_t result = E_FAIL;
        auto sample = stream.create_sample(target, result);
        ASSERT_TRUE(sample);
        stream.seek(0);
        stream.set_running(true);
        double stalled_at = 0;
        for (int i = 0; i < 1000 && (result = sample->update(0)) != MS_S_ENDOFSTREAM; ++i) {
            const double now = tb_test_monotonic_seconds();
            if (result == S_OK && (shown.empty() || shown.back().frame != target.frame()))
                shown.push_back({target.frame(), now});
            if (stall && stalled_at == 0 && !shown.empty() && shown.back().frame >= 20) {
                output.stall();
                stalled_at = now;
            }
            if (stalled_at > 0 && stall_ended == 0 && now - stalled_at >= 0.5) {
                output.resume();
                stall_ended = now;
            }
        }
        ended = tb_test_monotonic_seconds();
        ASSERT_EQ(result, MS_S_ENDOFSTREAM);
        // A sound that lags behind is still played after the end; the card plays it out.
        const size_t length = size_t(frames) * rate / fps;
        for (int i = 0; i < 300 && (!find_tone() || played.size() < tone_starts + length); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(find_tone()) << "the sound track is not heard";
    }

    bool find_tone()
    {
        played = output.played();
        auto first = std::find_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
        if (first == played.end())
            return false;
        // The tone starts at zero: its first sample is the one before the first that is not.
        tone_starts = size_t(first - played.begin()) - 1;
        return true;
    }

    double offset(const shown_frame& f)
    {
        const size_t frame = tone_starts + size_t(f.frame) * rate / fps;
        const double heard = output.heard_at(frame);
        return heard < 0 ? 1e9 : heard - f.at;
    }

    // The median offset of the frames shown from the given time on, and before the other.
    double median_offset(double from, double to)
    {
        std::vector<double> offsets;
        for (const shown_frame& f : shown)
            if (f.at >= from && f.at < to)
                offsets.push_back(offset(f));
        return median(offsets);
    }
};

// With nothing stalled the pictures are seen as their sound is heard, the card's latency allowed
// for; the last frame stays for its own duration and the sound plays out before the end.
TEST(movie_clock, pictures_keep_to_the_sound_heard_and_the_end_waits_for_both)
{
    av_run run;
    run.play(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(run.shown.size(), size_t(av_run::frames) * 9 / 10);
    const double offset = run.median_offset(0, 1e18);
    std::printf("steady offset of sound after picture: median %+.1f ms (target within 5 ms)\n", offset * 1000);
    EXPECT_LT(std::abs(offset), 0.005);
    ASSERT_EQ(run.shown.back().frame, av_run::frames - 1);
    EXPECT_GE(run.ended - run.shown.back().at, 0.040 - 0.002) << "the last frame is cut short";
    size_t last = run.played.size();
    while (last > 0 && run.played[last - 1] == 0)
        --last;
    ASSERT_GT(last, 0u);
    const double last_heard = run.output.heard_at(last - 1);
    EXPECT_GE(run.ended, last_heard - 0.002) << "the movie ended before its sound was heard whole";
}

// A stall of the sound card (a sound server stopped for half a second) leaves the sound behind
// the pictures only until the pictures have waited for it.
TEST(movie_clock, after_a_stall_of_the_sound_the_pictures_wait_for_it)
{
    av_run run;
    run.play(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(run.stall_ended, 0) << "the movie ended before the stall did";
    const double before = run.median_offset(0, run.stall_ended - 0.5);
    const double after = run.median_offset(run.stall_ended + 0.2, 1e18);
    std::printf("offset of sound after picture: %+.1f ms before the stall, %+.1f ms after it (target "
                "within 20 ms)\n",
                before * 1000, after * 1000);
    EXPECT_LT(std::abs(after), 0.020);
    EXPECT_EQ(run.shown.back().frame, av_run::frames - 1);
}

// Without sound the monotonic clock (here the tests' clock) times the movie: a loop lasts the
// movie's duration, its last frame included.
TEST(movie_clock, a_loop_lasts_the_movies_duration)
{
    temp_dir dir;
    tb_movie_test_clock clock;
    tb_movie_stream stream(&clock);
    ASSERT_EQ(stream.open(written(dir, 50, tb_movie_audio::none), nullptr), S_OK);
    EXPECT_EQ(stream.duration(), 2 * units_per_second);
    movie_memory_target target = movie_memory_target::rgb565(32, 24);
    uint32_t result = E_FAIL;
    auto sample = stream.create_sample(target, result);
    ASSERT_TRUE(sample);
    stream.seek(0);
    stream.set_running(true);
    std::vector<int64_t> restarts{clock.now_ns()};
    for (int i = 0; i < 1000 && restarts.size() < 4; ++i) {
        if (sample->update(0) != MS_S_ENDOFSTREAM)
            continue;
        EXPECT_EQ(stream.time(), stream.duration());
        restarts.push_back(clock.now_ns());
        stream.seek(0);
    }
    ASSERT_EQ(restarts.size(), 4u);
    for (size_t i = 1; i < restarts.size(); ++i)
        EXPECT_NEAR(double(restarts[i] - restarts[i - 1]), double(stream.duration()) * 100, 1e6) << "loop " << i;
}

} // namespace
