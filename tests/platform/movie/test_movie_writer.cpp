// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's files read back with the platform's own demuxers and decoders: right codecs,
// every frame in order with its colour, and the whole tone.
#include "platform/testing/tb_test_movie_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_movies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Writes small movies in several containers and codec pairs, then decodes them again to check what
// was stored. Each writer_case pairs a movie description with the codec names the reader should
// report, and the parameterized test runs once per case: write to a temporary directory, read
// back, compare. A separate test covers refused opens and a writer destroyed before it is closed.
struct writer_case {
    // Serves as both the output file name and, with its dots replaced, the test's name, so it must
    // be unique.
    const char* name;
    test_movie movie;
    const char* video_codec; // the codec library's names
    const char* audio_codec;
};

class movie_writer_test : public testing::TestWithParam<writer_case> {};

TEST_P(movie_writer_test, reads_back_every_frame_and_the_tone)
{
    const writer_case& c = GetParam();
    temp_dir dir;
    std::string path = dir.file(c.name);
    std::string error;
    // Stops the test here on failure, since the checks below need a finished file.
    ASSERT_TRUE(write_test_movie(path, c.movie, &error)) << error;

    tb_test_movie_contents got = tb_test_read_movie(path);
    EXPECT_EQ(got.video_codec, c.video_codec);
    EXPECT_EQ(got.audio_codec, c.audio_codec);
    std::vector<int> frames; // frame_of_colour of each decoded picture's centre
    for (const auto& rgb : got.centres)
        frames.push_back(frame_of_colour({rgb[0], rgb[1], rgb[2]}));
    if (c.movie.video != tb_movie_video::none) {
        EXPECT_EQ(got.width, c.movie.width);
        EXPECT_EQ(got.height, c.movie.height);
        std::vector<int> expected;
        for (int i = 0; i < c.movie.frames; ++i)
            expected.push_back(i);
        // Comparing whole lists catches lost, repeated, swapped and surplus frames alike: three
        // frames must give exactly 0, 1, 2.
        EXPECT_EQ(frames, expected);
    }
    if (c.movie.audio != tb_movie_audio::none) {
        // The division is cut to whole samples per frame before multiplying: 22050 Hz at 12 fps
        // would count 1837 a frame, not 1837.5.
        int64_t written = int64_t(c.movie.sample_rate / c.movie.fps) * c.movie.frames;
        EXPECT_GE(got.samples, written);
        EXPECT_LT(got.samples, written + 4096); // only the last block's padding
        // Lossy codecs change the level, so the peak may stray by just under a fifth either way.
        EXPECT_GT(got.peak, test_tone_amplitude * 8 / 10);
        EXPECT_LT(got.peak, test_tone_amplitude * 12 / 10);
    }
}

test_movie movie(tb_movie_video video, tb_movie_audio audio, int channels = 1)
{
    test_movie m;
    m.video = video;
    m.audio = audio;
    m.channels = channels;
    return m;
}

// The container matters too: the same ima_adpcm choice reads back as adpcm_ima_wav from AVI and
// WAV but as adpcm_ima_qt from MOV.
INSTANTIATE_TEST_SUITE_P(
    formats, movie_writer_test,
    testing::Values(
        writer_case{"cinepak_pcm.avi", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16), "cinepak", "pcm_s16le"},
        writer_case{"cinepak_ima.avi", movie(tb_movie_video::cinepak, tb_movie_audio::ima_adpcm, 2), "cinepak",
                    "adpcm_ima_wav"},
        writer_case{"msvideo1_pcm8.avi", movie(tb_movie_video::msvideo1, tb_movie_audio::pcm_u8), "msvideo1", "pcm_u8"},
        writer_case{"msvideo1_ima.avi", movie(tb_movie_video::msvideo1, tb_movie_audio::ima_adpcm), "msvideo1",
                    "adpcm_ima_wav"},
        writer_case{"mjpeg_mp2.avi", movie(tb_movie_video::mjpeg, tb_movie_audio::mp2, 2), "mjpeg", "mp2"},
        writer_case{"mpeg4_silent.avi", movie(tb_movie_video::mpeg4, tb_movie_audio::none), "mpeg4", "none"},
        writer_case{"cinepak_ima.mov", movie(tb_movie_video::cinepak, tb_movie_audio::ima_adpcm), "cinepak",
                    "adpcm_ima_qt"},
        writer_case{"ambient.wav", movie(tb_movie_video::none, tb_movie_audio::ima_adpcm, 2), "none", "adpcm_ima_wav"}),
    [](const testing::TestParamInfo<writer_case>& info) {
        // GoogleTest allows only letters, digits and underscores here; keeping the extension tells
        // cinepak_ima_avi from cinepak_ima_mov.
        std::string name = info.param.name;
        for (char& ch : name)
            ch = (ch == '.') ? '_' : ch;
        return name;
    });

TEST(movie_writer, refuses_what_it_cannot_write_and_leaves_no_file)
{
    temp_dir dir;
    tb_movie_writer writer;
    // Each refused open differs from the successful one below, file name aside, in one argument:
    // no track at all, zero width, an unknown extension, a missing directory.
    EXPECT_FALSE(writer.open(dir.file("a.avi"), 32, 24, 25, tb_movie_video::none, tb_movie_audio::none, 0, 0));
    EXPECT_FALSE(writer.open(dir.file("b.avi"), 0, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    EXPECT_FALSE(
        writer.open(dir.file("c.unknownext"), 32, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    EXPECT_FALSE(
        writer.open(dir.file("no/such/dir/d.avi"), 32, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    // After those refusals the writer is still not open, so adding a frame and closing both fail.
    EXPECT_FALSE(writer.add_frame(nullptr));
    EXPECT_FALSE(writer.close());
    {
        // The inner scope destroys the writer without close, and the file must be gone while the
        // directory still exists.
        tb_movie_writer unfinished;
        ASSERT_TRUE(
            unfinished.open(dir.file("e.avi"), 32, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.avi")));
}

} // namespace
