// SPDX-License-Identifier: GPL-3.0-or-later
// The demo disc's movies open in the player's movie layer from the paths the file sources give,
// at their sizes, with a sound track, and show their frame (white border round their colour).
#include "core/tb_result_codes.h"
#include "platform/movie/tb_movie_stream.h"
#include "tests/support/movie_memory_target.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Both tests hand movie names to check, which asks the disc view for a path, opens it in a movie
// stream and looks at size, sound and first frame. The stream delivers its audio to a
// capture_sound, which stores samples instead of playing them. The mutex guards those samples,
// since check polls peak while write may still be adding to them. Expected widths come from the
// test parameter, so each setting needs a disc view and widths that belong together.
struct capture_sound : tb_movie_sound_output {
    std::mutex lock;
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
    bool start(int r, int c) override
    {
        rate = r;
        channels = c;
        return true;
    }
    void write(const int16_t* s, size_t frames) override
    {
        const std::lock_guard guard(lock);
        // Samples are interleaved, so 100 stereo frames are 200 values; channels must already have
        // been set by start.
        samples.insert(samples.end(), s, s + frames * size_t(channels));
    }
    size_t queued_frames() override { return 0; }
    void set_paused(bool) override {}
    void clear() override {}
    int peak()
    {
        const std::lock_guard guard(lock);
        // Starts at 0, the answer when nothing has arrived; samples widen to int before abs so
        // that -32768 gives 32768.
        int p = 0;
        for (int16_t s : samples)
            p = std::max(p, std::abs(int(s)));
        return p;
    }
};

struct movie_setting {
    std::string resolution, movie_size;
    int menu_width, screen_movie_width;
};

// GoogleTest finds this by argument lookup and uses it to name the parameter in failure messages.
void PrintTo(const movie_setting& s, std::ostream* out)
{
    *out << s.resolution << " " << s.movie_size;
}

class demo_disc_movies : public testing::TestWithParam<movie_setting> {
protected:
    void SetUp() override { ASSERT_FALSE(shared_disc().empty()) << "brimdisc-demodisc failed"; }
    disc_view view{shared_disc(), GetParam().resolution, "lang_english", GetParam().movie_size};

    // Opens the movie by the path its source gives, as the player's video clip does, and
    // checks its size, its sound track and its first frame.
    void check(const std::string& name, int width)
    {
        std::string path;
        ASSERT_TRUE(view.files.get_path(name, path)) << name;
        // Declared before the stream, so it outlives the stream that holds a pointer to it.
        capture_sound sound;
        tb_movie_stream stream;
        ASSERT_EQ(stream.open(path, &sound), S_OK) << name;
        int32_t w = 0, h = 0;
        ASSERT_EQ(stream.video_format(w, h), S_OK) << name;
        EXPECT_EQ(w, width) << name;
        // Tests for 4:3 without dividing: 96 x 72 gives 288 on both sides.
        EXPECT_EQ(h * 4, width * 3) << name;
        EXPECT_TRUE(stream.has_sound()) << name;
        EXPECT_EQ(sound.rate, 22050) << name;
        EXPECT_GE(stream.duration(), 20000000) << name; // at least two seconds
        movie_memory_target target = movie_memory_target::xrgb8888(w, h);
        uint32_t result = 0;
        auto sample = stream.create_sample(target, result);
        ASSERT_TRUE(sample) << name;
        ASSERT_EQ(stream.set_running(true), S_OK);
        ASSERT_EQ(sample->update(0), S_OK) << name;
        const test_rgb c = target.pixel(0, 0);
        const rgb corner{c[0], c[1], c[2]};
        // The smallest channel must exceed 200, so a strongly coloured corner fails while a
        // slightly darkened white passes.
        EXPECT_GT(std::min({corner.r, corner.g, corner.b}), 200) << name << " " << corner;
        // The tone at the start reaches the sound output.
        for (int i = 0; i < 200 && sound.peak() < 4000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The loop above gives up after 200 waits of 5 ms, about one second, so a silent movie
        // fails here instead of hanging.
        EXPECT_GT(sound.peak(), 4000) << name;
    }
};

TEST_P(demo_disc_movies, the_menu_movies_open_at_their_size)
{
    for (const char* m :
         {"mov_fendrel1.1", "mov_fendrel1.2", "mov_goldmask", "mov_vel.1", "mov_vel.2", "mov_vel.3", "mov_olbarin.1",
          "mov_olbarin.2", "mov_olbarin.3", "mov_fendrel2.1", "mov_fendrel2.2", "mov_fendrel2.3"})
        check("gfx/tm01/" + std::string(m) + ".avi", GetParam().menu_width);
}

TEST_P(demo_disc_movies, the_screen_movies_open_at_the_movie_size)
{
    for (const char* m : {"mov_intro", "mov_tales", "mov_resume_english", "mov_resume_german", "mov_ixtarn",
                          "mov_sulvat", "mov_brennik", "mov_quasto", "mov_morvel", "mov_zendri"})
        check(std::string(m) + ".avi", GetParam().screen_movie_width);
}

INSTANTIATE_TEST_SUITE_P(settings, demo_disc_movies,
                         testing::Values(movie_setting{"res_640x480", "res_small", 96, 160},
                                         movie_setting{"res_1024x768", "res_large", 160, 320}),
                         [](const auto& info) { return info.param.resolution + "_" + info.param.movie_size; });

} // namespace
