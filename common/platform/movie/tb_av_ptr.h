// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning pointers for the codec library's objects.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <memory>

struct tb_av_codec_deleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct tb_av_frame_deleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct tb_av_packet_deleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
// An I/O context made by avio_alloc_context, with the buffer it holds at the end (the context
// may have replaced the one it was given).
struct tb_av_io_deleter {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
// Memory from av_malloc.
struct tb_av_memory_deleter {
    void operator()(void* p) const { av_free(p); }
};
using tb_av_codec_ptr = std::unique_ptr<AVCodecContext, tb_av_codec_deleter>;
using tb_av_frame_ptr = std::unique_ptr<AVFrame, tb_av_frame_deleter>;
using tb_av_packet_ptr = std::unique_ptr<AVPacket, tb_av_packet_deleter>;
using tb_av_io_ptr = std::unique_ptr<AVIOContext, tb_av_io_deleter>;
using tb_av_memory_ptr = std::unique_ptr<uint8_t, tb_av_memory_deleter>;
