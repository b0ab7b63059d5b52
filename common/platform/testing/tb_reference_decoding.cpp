// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_reference_decoding.h"

#include "platform/movie/tb_av_ptr.h"
#include "platform/movie/tb_movie_io.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <vector>

// Demuxes and decodes with libavformat and libavcodec directly, both movie pictures and MS ADPCM
// sound. The decoder class reads the packets of the best video stream into memory in its
// constructor, so its decode_all can run over them repeatedly without touching the file. The movie
// function instead demuxes and decodes in one pass, so reading is part of its work. What the class
// allocates is owned by parts, whose destructor also releases a half-built set after an early
// return.
struct tb_reference_decoder::parts {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    std::vector<AVPacket*> list;
    AVFrame* frame = av_frame_alloc();
    ~parts()
    {
        // av_packet_free clears only the loop's copy of the pointer; the list's own stale values
        // are never read, as the list is destroyed next.
        for (AVPacket* p : list)
            av_packet_free(&p);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

tb_reference_decoder::tb_reference_decoder(const std::string& path) : parts_(std::make_unique<parts>())
{
    parts& p = *parts_;
    // A failed open leaves codec null, and so does a file with no video stream: is_valid then
    // gives false and decode_all returns 0.
    if (avformat_open_input(&p.format, path.c_str(), nullptr, nullptr) < 0)
        return;
    avformat_find_stream_info(p.format, nullptr);
    int index = av_find_best_stream(p.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return;
    p.codec = avcodec_alloc_context3(avcodec_find_decoder(p.format->streams[index]->codecpar->codec_id));
    avcodec_parameters_to_context(p.codec, p.format->streams[index]->codecpar);
    // Has to be set before avcodec_open2, which starts the decoder's threads.
    p.codec->thread_count = 1;
    avcodec_open2(p.codec, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(p.format, packet) >= 0) {
        // The clone holds its own reference to the data, so the unref below can empty the reading
        // packet for reuse.
        if (packet->stream_index == index)
            p.list.push_back(av_packet_clone(packet));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

tb_reference_decoder::~tb_reference_decoder() = default;

bool tb_reference_decoder::is_valid() const
{
    return parts_->codec != nullptr;
}

int tb_reference_decoder::decode_all(const std::function<void(const AVFrame*)>& show)
{
    parts& p = *parts_;
    if (!p.codec)
        return 0;
    int count = 0;
    // Drops what the previous run left in the decoder, so the list can be fed again from its first
    // packet.
    avcodec_flush_buffers(p.codec);
    for (AVPacket* packet : p.list) {
        if (avcodec_send_packet(p.codec, packet) < 0)
            continue;
        // One packet may give no picture or several, so pictures are taken until none is ready.
        while (avcodec_receive_frame(p.codec, p.frame) == 0) {
            // The next receive reuses this frame and releases its planes, so show may use the
            // pointer only during the call.
            show(p.frame);
            ++count;
        }
    }
    return count;
}

uint8_t tb_reference_first_byte(const AVFrame* frame)
{
    return frame && frame->data[0] ? frame->data[0][0] : 0;
}

namespace {

// Reads every packet of the movie and decodes its pictures, on this thread; the frames decoded.
int64_t decode_all(AVFormatContext* format)
{
    int64_t frames = 0;
    if (avformat_find_stream_info(format, nullptr) < 0)
        return 0;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return 0;
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    tb_av_codec_ptr codec(avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id)));
    tb_av_packet_ptr packet(av_packet_alloc());
    tb_av_frame_ptr frame(av_frame_alloc());
    if (!codec || !packet || !frame || avcodec_parameters_to_context(codec.get(), parameters) < 0)
        return 0;
    codec->thread_count = 1;
    // A codec without a decoder ends here: a context can be allocated for it but not opened.
    if (avcodec_open2(codec.get(), nullptr, nullptr) < 0)
        return 0;
    while (av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec.get(), packet.get()) >= 0)
            while (avcodec_receive_frame(codec.get(), frame.get()) == 0)
                ++frames;
        av_packet_unref(packet.get());
    }
    return frames;
}

} // namespace

int64_t tb_reference_decode_movie(const std::string& path, bool through_disk)
{
    tb_movie_io io;
    // Allocated by hand so that pb can be set before opening.
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return 0;
    if (through_disk) {
        if (!io.open(path)) {
            avformat_free_context(format);
            return 0;
        }
        // A context that finds pb set reads through it and leaves it alone on closing, so io has
        // to outlive format.
        format->pb = io.context();
    }
    // On failure this call frees the context itself, so nothing is left to release.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return 0;
    const int64_t frames = decode_all(format);
    avformat_close_input(&format);
    return frames;
}

int64_t tb_reference_decode_ms_adpcm(const std::string& format, const std::string& data)
{
    // Bytes 12 and 13 are read below.
    if (format.size() < 14)
        return 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    av_channel_layout_default(&c->ch_layout, 1);
    c->sample_rate = 22050;
    // Little-endian block size: bytes 0x00 and 0x02 give 0 | 2 << 8 = 512.
    c->block_align = uint8_t(format[12]) | uint8_t(format[13]) << 8;
    c->bits_per_coded_sample = 4;
    avcodec_open2(c, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t samples = 0;
    std::string block;
    // A block size of 0 would never advance, so it skips the loop. With blocks of 512, 1200 bytes
    // of data make packets of 512, 512 and 176.
    for (size_t at = 0; c->block_align > 0 && at < data.size(); at += size_t(c->block_align)) {
        block.assign(data, at, size_t(c->block_align));
        // The decoder may read a little past the packet's end, so zeroed padding follows the data
        // and is not counted in size.
        block.append(AV_INPUT_BUFFER_PADDING_SIZE, '\0');
        packet->data = reinterpret_cast<uint8_t*>(block.data());
        packet->size = int(std::min(data.size() - at, size_t(c->block_align)));
        if (avcodec_send_packet(c, packet) < 0)
            break;
        while (avcodec_receive_frame(c, frame) == 0) {
            samples += frame->nb_samples;
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    return samples;
}
