#pragma once
// Owning pointers for the codec library's objects.
extern "C" {
#include <libavcodec/avcodec.h>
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
using tb_av_codec_ptr = std::unique_ptr<AVCodecContext, tb_av_codec_deleter>;
using tb_av_frame_ptr = std::unique_ptr<AVFrame, tb_av_frame_deleter>;
using tb_av_packet_ptr = std::unique_ptr<AVPacket, tb_av_packet_deleter>;
