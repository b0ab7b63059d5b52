// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_movie_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>

namespace {

// Decodes a whole movie and reduces it to values a test can compare. tb_test_read_movie opens one
// decoder per stream and hands each packet to the decoder of its stream; drain then moves the
// finished frames into the result, pictures through centre_of and sound through count_samples.
// After the last packet each decoder is emptied, so frames it held back count too. The library
// file name at the end is built apart from all this.
std::array<uint8_t, 3> centre_of(const AVFrame* frame)
{
    std::vector<uint8_t> all(static_cast<size_t>(frame->width) * frame->height * 3);
    uint8_t* planes[1] = {all.data()};
    int pitches[1] = {frame->width * 3};
    // Converts to RGB at the same size, so the test sees one layout whatever the movie's pixel
    // format.
    SwsContext* one = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!one)
        return {};
    sws_scale(one, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    sws_freeContext(one);
    // For a 4 x 2 picture this is row 1, column 2: (1 * 4 + 2) * 3 = 18.
    size_t centre = (static_cast<size_t>(frame->height / 2) * frame->width + frame->width / 2) * 3;
    return {all[centre], all[centre + 1], all[centre + 2]};
}

void count_samples(const AVFrame* frame, tb_test_movie_contents& out)
{
    // nb_samples counts per channel, so 1024 stereo sample frames add 1024.
    out.samples += frame->nb_samples;
    int channels = frame->ch_layout.nb_channels;
    bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    // Interleaved sound has all channels in data[0]; planar sound has only the first there, so the
    // peak is then that channel's.
    for (int i = 0; i < frame->nb_samples * (planar ? 1 : channels); ++i) {
        // Values are brought to the 16-bit scale: an 8-bit 0 gives (0 - 128) * 256 = -32768, a
        // float 0.5 gives 16384. The peak can thus reach 32768. Other formats leave 0 and add only
        // to samples.
        int value = 0;
        if (frame->format == AV_SAMPLE_FMT_S16 || frame->format == AV_SAMPLE_FMT_S16P)
            value = reinterpret_cast<const int16_t*>(frame->data[0])[i];
        else if (frame->format == AV_SAMPLE_FMT_U8)
            value = (frame->data[0][i] - 128) << 8;
        else if (frame->format == AV_SAMPLE_FMT_FLTP)
            value = static_cast<int>(reinterpret_cast<const float*>(frame->data[0])[i] * 32768);
        out.peak = std::max(out.peak, std::abs(value));
    }
}

void drain(AVCodecContext* codec, AVFrame* frame, tb_test_movie_contents& out)
{
    while (avcodec_receive_frame(codec, frame) == 0) {
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO)
            out.centres.push_back(centre_of(frame));
        else
            count_samples(frame, out);
    }
}

} // namespace

tb_test_movie_contents tb_test_read_movie(const std::string& path)
{
    tb_test_movie_contents out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(format, nullptr);
    // Indexed by stream number, so a packet's stream_index finds its decoder directly.
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVCodecParameters* par = format->streams[i]->codecpar;
        // Any stream that is not video is named as audio; with several of a kind, the last one's
        // name stays.
        const bool video = par->codec_type == AVMEDIA_TYPE_VIDEO;
        (video ? out.video_codec : out.audio_codec) = avcodec_get_name(par->codec_id);
        if (video) {
            out.width = par->width;
            out.height = par->height;
        }
        codecs[i] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
        avcodec_parameters_to_context(codecs[i], par);
        avcodec_open2(codecs[i], nullptr, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        AVCodecContext* codec = codecs[static_cast<size_t>(packet->stream_index)];
        if (avcodec_send_packet(codec, packet) == 0)
            drain(codec, frame, out);
        av_packet_unref(packet);
    }
    for (AVCodecContext* codec : codecs) {
        // A null packet marks the end of the stream and makes the decoder give out its remaining
        // frames.
        avcodec_send_packet(codec, nullptr);
        drain(codec, frame, out);
        avcodec_free_context(&codec);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return out;
}

std::string tb_test_movie_library_file(const std::string& part)
{
    // The major version comes from the headers this was compiled with: "avcodec" with major 59
    // gives "libavcodec.so.59". A part not listed gives an empty string.
    int major = 0;
    if (part == "avformat")
        major = LIBAVFORMAT_VERSION_MAJOR;
    else if (part == "avcodec")
        major = LIBAVCODEC_VERSION_MAJOR;
    else if (part == "avutil")
        major = LIBAVUTIL_VERSION_MAJOR;
    else if (part == "swscale")
        major = LIBSWSCALE_VERSION_MAJOR;
    else
        return "";
    return "lib" + part + ".so." + std::to_string(major);
}
