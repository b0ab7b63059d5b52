// The writer's files read back with the platform's own demuxers and decoders: right codecs,
// every frame in order with its colour, and the whole tone.
#include "temp_dir.h"
#include "test_movies.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// The AV_CODEC_ID_NONE defaults double as the expected value for a movie that has no such stream,
// and they are also what comes back when the file can't be opened.
struct read_back {
    AVCodecID video_codec = AV_CODEC_ID_NONE;
    AVCodecID audio_codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    std::vector<int> frames; // frame_of_colour of each decoded picture's centre
    int64_t samples = 0;     // decoded sample frames
    int peak = 0;            // largest sample value
};

// Takes whatever the decoder has ready and adds it to out. read_movie calls it after each accepted
// packet and once more per decoder after the flush. The loop ends on a nonzero result, which
// covers both "needs more input" and "end of stream". The one frame can be reused because
// avcodec_receive_frame drops its former contents first.
void drain(AVCodecContext* codec, AVFrame* frame, read_back& out)
{
    while (avcodec_receive_frame(codec, frame) == 0) {
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            uint8_t rgb[3];
            uint8_t* planes[1] = {rgb};
            int pitches[1] = {3};
            // Source and target sizes are equal, so only the pixel format changes. Whatever layout
            // the decoder delivers becomes packed RGB24, and the centre can be read as three plain
            // bytes.
            SwsContext* one = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                             frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
            // Rows are packed without padding, width * 3 bytes apart. The index of the centre
            // below relies on that stride, so both must change together.
            std::vector<uint8_t> all(static_cast<size_t>(frame->width) * frame->height * 3);
            planes[0] = all.data();
            pitches[0] = frame->width * 3;
            sws_scale(one, frame->data, frame->linesize, 0, frame->height, planes, pitches);
            sws_freeContext(one);
            // For a 32 by 24 picture this is (12 * 32 + 16) * 3 = 1200, the red byte of the pixel
            // in column 16 of row 12. The centre lies far from the edges, where block codecs may
            // blend or pad.
            size_t centre = (static_cast<size_t>(frame->height / 2) * frame->width + frame->width / 2) * 3;
            out.frames.push_back(frame_of_colour({all[centre], all[centre + 1], all[centre + 2]}));
        } else {
            // nb_samples counts per channel, so a stereo block adds its duration once and not
            // twice.
            out.samples += frame->nb_samples;
            int channels = frame->ch_layout.nb_channels;
            bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
            // A planar format keeps one channel per plane, so data[0] holds nb_samples values. An
            // interleaved one holds all channels there. Using the interleaved count on planar data
            // would run past the plane; in exchange, the peak of planar sound covers the first
            // channel only.
            for (int i = 0; i < frame->nb_samples * (planar ? 1 : channels); ++i) {
                int value = 0;
                // The three branches bring samples to the 16-bit scale, so one peak limit serves
                // all codecs. An unsigned byte of 255 becomes (255 - 128) * 256 = 32512, and a
                // float of 0.5 becomes 16384. A format not listed leaves value at 0, which makes
                // the lower peak limit in the test fail instead of passing unnoticed.
                if (frame->format == AV_SAMPLE_FMT_S16 || frame->format == AV_SAMPLE_FMT_S16P)
                    value = reinterpret_cast<int16_t*>(frame->data[0])[i];
                else if (frame->format == AV_SAMPLE_FMT_U8)
                    value = (frame->data[0][i] - 128) << 8;
                else if (frame->format == AV_SAMPLE_FMT_FLTP)
                    value = static_cast<int>(reinterpret_cast<float*>(frame->data[0])[i] * 32768);
                out.peak = std::max(out.peak, std::abs(value));
            }
        }
    }
}

read_back read_movie(const std::string& path)
{
    read_back out;
    AVFormatContext* format = nullptr;
    // On failure the caller gets the default record, with no frames and no samples, so the
    // comparisons in the test report the problem.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return out;
    // Reads ahead in the file to fill in stream parameters that the container header alone may not
    // give. The packets it reads are kept and still come out of av_read_frame.
    avformat_find_stream_info(format, nullptr);
    // Indexed like format->streams, so a packet's stream_index finds its decoder directly.
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        // The conditional picks which field is assigned. A stream that isn't video counts as
        // audio, and a later stream of the same kind would overwrite an earlier one.
        AVCodecParameters* par = format->streams[i]->codecpar;
        (par->codec_type == AVMEDIA_TYPE_VIDEO ? out.video_codec : out.audio_codec) = par->codec_id;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            out.width = par->width;
            out.height = par->height;
        }
        codecs[i] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
        avcodec_parameters_to_context(codecs[i], par);
        avcodec_open2(codecs[i], nullptr, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // A negative result ends the loop at the end of the file and on a read error alike. A file cut
    // short therefore shows up as too few frames or samples.
    while (av_read_frame(format, packet) >= 0) {
        AVCodecContext* codec = codecs[static_cast<size_t>(packet->stream_index)];
        // Draining after each packet makes room in the decoder for the next one.
        if (avcodec_send_packet(codec, packet) == 0)
            drain(codec, frame, out);
        // av_read_frame hands over a reference with each packet, which has to be released before
        // the packet is filled again.
        av_packet_unref(packet);
    }
    for (AVCodecContext* codec : codecs) {
        // A null packet tells the decoder that no more input comes, so it gives up pictures or
        // sound it still holds. Without this step a codec with delay would lose its last frames.
        avcodec_send_packet(codec, nullptr);
        drain(codec, frame, out);
        // Clears only the loop's copy of the pointer. The entries in codecs are stale from here on
        // and are not used again.
        avcodec_free_context(&codec);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return out;
}

// One row of the parameterised test. name serves as file name, and so carries the extension, and
// also as the source of the test's name.
struct writer_case {
    const char* name;
    test_movie movie;
    AVCodecID video_codec;
    AVCodecID audio_codec;
};

class movie_writer_test : public testing::TestWithParam<writer_case> {};

TEST_P(movie_writer_test, reads_back_every_frame_and_the_tone)
{
    const writer_case& c = GetParam();
    temp_dir dir;
    std::string path = dir.file(c.name);
    std::string error;
    // An ASSERT, since there is nothing to read back when writing failed.
    ASSERT_TRUE(write_test_movie(path, c.movie, &error)) << error;

    read_back got = read_movie(path);
    EXPECT_EQ(got.video_codec, c.video_codec);
    EXPECT_EQ(got.audio_codec, c.audio_codec);
    if (c.movie.video != tb_movie_video::none) {
        EXPECT_EQ(got.width, c.movie.width);
        EXPECT_EQ(got.height, c.movie.height);
        // Each picture's centre colour is mapped back to a frame number, so a correct file gives
        // 0, 1, 2 and so on. A lost, doubled or swapped picture changes the list.
        std::vector<int> expected;
        for (int i = 0; i < c.movie.frames; ++i)
            expected.push_back(i);
        EXPECT_EQ(got.frames, expected);
    }
    if (c.movie.audio != tb_movie_audio::none) {
        // The samples per picture are cut to a whole number before the multiplication. At 22050 Hz
        // and 25 pictures a second that is 882 for each picture.
        int64_t written = int64_t(c.movie.sample_rate / c.movie.fps) * c.movie.frames;
        EXPECT_GE(got.samples, written);
        EXPECT_LT(got.samples, written + 4096); // only the last block's padding
        // A margin of a fifth either way leaves room for what lossy codecs do to the peak, yet
        // catches silence or a wrong scale. An amplitude of 10000 would have to read back between
        // 8000 and 12000, both limits excluded.
        EXPECT_GT(got.peak, test_tone_amplitude * 8 / 10);
        EXPECT_LT(got.peak, test_tone_amplitude * 12 / 10);
    }
}

// Sets only what differs between the rows; size, rate and frame count stay at the defaults of
// test_movie.
test_movie movie(tb_movie_video video, tb_movie_audio audio, int channels = 1)
{
    test_movie m;
    m.video = video;
    m.audio = audio;
    m.channels = channels;
    return m;
}

// The same ima_adpcm choice is expected as the QT variant in the .mov file and as the WAV variant
// in .avi and .wav, because the two containers use different block layouts. The rows without sound
// or without pictures expect AV_CODEC_ID_NONE for the stream left out.
INSTANTIATE_TEST_SUITE_P(
    formats, movie_writer_test,
    testing::Values(writer_case{"cinepak_pcm.avi", movie(tb_movie_video::cinepak, tb_movie_audio::pcm_s16),
                                AV_CODEC_ID_CINEPAK, AV_CODEC_ID_PCM_S16LE},
                    writer_case{"cinepak_ima.avi", movie(tb_movie_video::cinepak, tb_movie_audio::ima_adpcm, 2),
                                AV_CODEC_ID_CINEPAK, AV_CODEC_ID_ADPCM_IMA_WAV},
                    writer_case{"msvideo1_pcm8.avi", movie(tb_movie_video::msvideo1, tb_movie_audio::pcm_u8),
                                AV_CODEC_ID_MSVIDEO1, AV_CODEC_ID_PCM_U8},
                    writer_case{"msvideo1_ima.avi", movie(tb_movie_video::msvideo1, tb_movie_audio::ima_adpcm),
                                AV_CODEC_ID_MSVIDEO1, AV_CODEC_ID_ADPCM_IMA_WAV},
                    writer_case{"mjpeg_mp2.avi", movie(tb_movie_video::mjpeg, tb_movie_audio::mp2, 2),
                                AV_CODEC_ID_MJPEG, AV_CODEC_ID_MP2},
                    writer_case{"mpeg4_silent.avi", movie(tb_movie_video::mpeg4, tb_movie_audio::none),
                                AV_CODEC_ID_MPEG4, AV_CODEC_ID_NONE},
                    writer_case{"cinepak_ima.mov", movie(tb_movie_video::cinepak, tb_movie_audio::ima_adpcm),
                                AV_CODEC_ID_CINEPAK, AV_CODEC_ID_ADPCM_IMA_QT},
                    writer_case{"ambient.wav", movie(tb_movie_video::none, tb_movie_audio::ima_adpcm, 2),
                                AV_CODEC_ID_NONE, AV_CODEC_ID_ADPCM_IMA_WAV}),
    [](const testing::TestParamInfo<writer_case>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "cinepak_pcm.avi" becomes "cinepak_pcm_avi".
        std::string name = info.param.name;
        for (char& ch : name)
            ch = (ch == '.') ? '_' : ch;
        return name;
    });

TEST(movie_writer, refuses_what_it_cannot_write_and_leaves_no_file)
{
    temp_dir dir;
    // One writer goes through all four refusals, so a refused open must not leave it half open for
    // the next call.
    tb_movie_writer writer;
    // The refusals in turn: neither video nor audio, a width of zero, an extension with no known
    // container, and a directory that does not exist.
    EXPECT_FALSE(writer.open(dir.file("a.avi"), 32, 24, 25, tb_movie_video::none, tb_movie_audio::none, 0, 0));
    EXPECT_FALSE(writer.open(dir.file("b.avi"), 0, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    EXPECT_FALSE(
        writer.open(dir.file("c.unknownext"), 32, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    EXPECT_FALSE(
        writer.open(dir.file("no/such/dir/d.avi"), 32, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    // With no open having succeeded, adding a frame and closing must both report failure.
    EXPECT_FALSE(writer.add_frame(nullptr));
    EXPECT_FALSE(writer.close());
    {
        // The writer goes out of scope without close(). Its destructor has to remove the file
        // already begun, which the check after the block confirms.
        tb_movie_writer unfinished;
        ASSERT_TRUE(
            unfinished.open(dir.file("e.avi"), 32, 24, 25, tb_movie_video::cinepak, tb_movie_audio::none, 0, 0));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.avi")));
}

} // namespace
