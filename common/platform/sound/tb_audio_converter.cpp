// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_audio_converter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace {

// The converted sound must fit the 32-bit sizes of a sound buffer.
const size_t max_pcm_bytes = INT32_MAX;
// Codecs without their own framing get the data in pieces of this many blocks or bytes.
const size_t plain_chunk = 4096;
const uint16_t tag_pcm = 0x0001;
const uint16_t tag_float = 0x0003;
const uint16_t tag_extensible = 0xFFFE;

uint16_t read_u16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
uint32_t read_u32(const std::string& s, size_t at)
{
    return read_u16(s, at) | uint32_t(read_u16(s, at + 2)) << 16;
}

// The fields of a WAVE format record that a decoder needs.
struct wave_format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t bytes_per_second = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
    std::string extension; // the codec's own bytes after the 18-byte record
};

bool parse_format(const std::string& record, wave_format& f)
{
    if (record.size() < 16)
        return false;
    f.tag = read_u16(record, 0);
    f.channels = read_u16(record, 2);
    f.rate = read_u32(record, 4);
    f.bytes_per_second = read_u32(record, 8);
    f.block_align = read_u16(record, 12);
    f.bits = read_u16(record, 14);
    if (record.size() >= 18)
        f.extension = record.substr(18, read_u16(record, 16));
    // The extensible record names the real format in the first two bytes of its sub-format.
    if (f.tag == tag_extensible) {
        if (f.extension.size() < 22)
            return false;
        f.tag = read_u16(f.extension, 6);
        f.extension.clear();
    }
    return f.channels > 0 && f.channels <= 64 && f.rate > 0 && f.rate <= INT32_MAX;
}

// The formats of the audio compression manager of the discs' time. Other tags stay unknown, so
// that a damaged or hostile file cannot reach the rest of the platform's many decoders.
AVCodecID codec_for(const wave_format& f)
{
    switch (f.tag) {
    case tag_pcm:
        return f.bits == 8    ? AV_CODEC_ID_PCM_U8
               : f.bits == 16 ? AV_CODEC_ID_PCM_S16LE
               : f.bits == 24 ? AV_CODEC_ID_PCM_S24LE
               : f.bits == 32 ? AV_CODEC_ID_PCM_S32LE
                              : AV_CODEC_ID_NONE;
    case tag_float:
        return f.bits == 32 ? AV_CODEC_ID_PCM_F32LE : f.bits == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_NONE;
    case 0x0002:
        return AV_CODEC_ID_ADPCM_MS;
    case 0x0006:
        return AV_CODEC_ID_PCM_ALAW;
    case 0x0007:
        return AV_CODEC_ID_PCM_MULAW;
    case 0x0011:
        return AV_CODEC_ID_ADPCM_IMA_WAV;
    case 0x0031:
        return AV_CODEC_ID_GSM_MS;
    case 0x0050:
        return AV_CODEC_ID_MP2;
    case 0x0055:
        return AV_CODEC_ID_MP3;
    default:
        return AV_CODEC_ID_NONE;
    }
}

struct codec_deleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct parser_deleter {
    void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
struct frame_deleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct packet_deleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct resampler_deleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

} // namespace

struct tb_audio_converter::state {
    std::unique_ptr<AVCodecContext, codec_deleter> codec;
    std::unique_ptr<AVCodecParserContext, parser_deleter> parser;
    std::unique_ptr<AVFrame, frame_deleter> frame;
    std::unique_ptr<AVPacket, packet_deleter> packet;
    std::unique_ptr<SwrContext, resampler_deleter> resampler;
    AVChannelLayout out_layout{};
    int out_rate = 0;
    size_t chunk = plain_chunk;
    std::string* pcm = nullptr;
    // What the frames so far came in.
    int in_rate = 0;
    int in_format = -1;
    AVChannelLayout in_layout{};

    ~state()
    {
        av_channel_layout_uninit(&out_layout);
        av_channel_layout_uninit(&in_layout);
    }

    bool open(const wave_format& f)
    {
        const AVCodec* decoder = avcodec_find_decoder(codec_for(f));
        if (!decoder)
            return false;
        codec.reset(avcodec_alloc_context3(decoder));
        frame.reset(av_frame_alloc());
        packet.reset(av_packet_alloc());
        if (!codec || !frame || !packet)
            return false;
        av_channel_layout_default(&codec->ch_layout, f.channels);
        av_channel_layout_default(&out_layout, f.channels);
        out_rate = int(f.rate);
        codec->sample_rate = int(f.rate);
        codec->block_align = f.block_align;
        codec->bits_per_coded_sample = f.bits;
        codec->bit_rate = int64_t(f.bytes_per_second) * 8;
        codec->codec_tag = f.tag;
        codec->thread_count = 1;
        if (!f.extension.empty()) {
            codec->extradata = static_cast<uint8_t*>(av_mallocz(f.extension.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!codec->extradata)
                return false;
            std::memcpy(codec->extradata, f.extension.data(), f.extension.size());
            codec->extradata_size = int(f.extension.size());
        }
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return false;
        // Streams with their own framing (MPEG audio) are split by the parser; block codecs get one
        // block per packet, as each block starts with its own decoder state; codecs with a fixed
        // size per sample (A-law, mu-law) take many blocks at once.
        parser.reset(av_parser_init(decoder->id));
        if (!parser && f.block_align > 0)
            chunk = av_get_exact_bits_per_sample(decoder->id) > 0
                        ? f.block_align * std::max<size_t>(1, plain_chunk / f.block_align)
                        : f.block_align;
        return true;
    }

    // Turns a decoded frame into interleaved 16-bit samples.
    bool take_frame()
    {
        if (!resampler) {
            SwrContext* s = nullptr;
            if (swr_alloc_set_opts2(&s, &out_layout, AV_SAMPLE_FMT_S16, out_rate, &in_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0)
                return false;
            resampler.reset(s);
            if (swr_init(s) < 0)
                return false;
        }
        // Interleaved 16-bit frames (the ADPCM and G.711 decoders give them) need only a copy.
        if (frame->format == AV_SAMPLE_FMT_S16)
            return copy_samples(frame->data[0], size_t(frame->nb_samples));
        return append(frame->extended_data, frame->nb_samples);
    }

    bool copy_samples(const uint8_t* samples, size_t count)
    {
        size_t bytes = count * size_t(out_layout.nb_channels) * 2;
        if (pcm->size() + bytes > max_pcm_bytes)
            return false;
        pcm->append(reinterpret_cast<const char*>(samples), bytes);
        return true;
    }

    // Converts count input samples (none to flush what the resampler holds) onto the output.
    bool append(uint8_t** input, int count)
    {
        int room = swr_get_out_samples(resampler.get(), count);
        if (room < 0)
            return false;
        size_t frame_bytes = size_t(out_layout.nb_channels) * 2;
        size_t old_size = pcm->size();
        if (old_size + size_t(room) * frame_bytes > max_pcm_bytes)
            return false;
        pcm->resize(old_size + size_t(room) * frame_bytes);
        uint8_t* out = reinterpret_cast<uint8_t*>(pcm->data() + old_size);
        int made = swr_convert(resampler.get(), &out, room, const_cast<const uint8_t**>(input), count);
        if (made < 0)
            return false;
        pcm->resize(old_size + size_t(made) * frame_bytes);
        return true;
    }

    // Sends one packet (null to flush) and takes every frame that is ready.
    bool decode(const uint8_t* data, size_t size)
    {
        AVPacket* p = nullptr;
        if (data) {
            p = packet.get();
            p->data = const_cast<uint8_t*>(data);
            p->size = int(size);
        }
        if (avcodec_send_packet(codec.get(), p) < 0)
            return false;
        for (;;) {
            int result = avcodec_receive_frame(codec.get(), frame.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            if (!note_format() || !take_frame())
                return false;
            av_frame_unref(frame.get());
        }
    }

    // Keeps the frame's format; false when it differs from the frames before it, as a stream
    // whose format changes half-way is not one sound.
    bool note_format()
    {
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
            return false;
        bool changed = resampler && (frame->sample_rate != in_rate || frame->format != in_format ||
                                     av_channel_layout_compare(&layout, &in_layout) != 0);
        av_channel_layout_uninit(&in_layout);
        in_layout = layout;
        in_rate = frame->sample_rate;
        in_format = frame->format;
        // The sound buffer is made from the record, so the stream must agree with it: a record
        // whose rate or channels the data does not have is damaged, not something to resample.
        return !changed && in_rate == out_rate && in_layout.nb_channels == out_layout.nb_channels;
    }

    // Feeds the data to the decoder in packets: through the parser, or in whole chunks.
    bool feed(const std::string& data)
    {
        // The decoders read a few bytes past a packet's end; the copy gives them zeros there.
        std::string padded = data;
        padded.append(AV_INPUT_BUFFER_PADDING_SIZE, '\0');
        const uint8_t* at = reinterpret_cast<const uint8_t*>(padded.data());
        size_t left = data.size();
        while (left > 0 || parser) {
            size_t take = std::min(left, chunk);
            if (parser) {
                uint8_t* out = nullptr;
                int out_size = 0;
                int used = av_parser_parse2(parser.get(), codec.get(), &out, &out_size, take ? at : nullptr, int(take),
                                            AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
                if (used < 0)
                    return false;
                if (out_size > 0 && !decode(out, size_t(out_size)))
                    return false;
                if (take == 0 && out_size == 0)
                    break; // the parser has given up its last frame
                take = size_t(used);
            } else if (!decode(at, take)) {
                return false;
            }
            at += take;
            left -= take;
        }
        return decode(nullptr, 0);
    }
};

tb_audio_converter::tb_audio_converter(const std::string& format_record)
{
    wave_format f;
    if (!parse_format(format_record, f))
        return;
    auto s = std::make_unique<state>();
    if (!s->open(f))
        return;
    channels_ = f.channels;
    rate_ = f.rate;
    bits_ = f.bits;
    state_ = std::move(s);
}

tb_audio_converter::~tb_audio_converter() = default;

bool tb_audio_converter::convert(const std::string& data, std::string& pcm)
{
    pcm.clear();
    if (!state_)
        return false;
    state_->pcm = &pcm;
    // Room for what the coded bits per sample promise, as far as the data's own size backs it.
    if (bits_ >= 4 && bits_ <= 16)
        pcm.reserve(std::min(max_pcm_bytes, data.size() * 16 / bits_));
    bool ok = state_->feed(data) && state_->resampler && state_->append(nullptr, 0) && !pcm.empty();
    state_->pcm = nullptr;
    // One conversion per stream, as the data is converted whole.
    state_.reset();
    if (!ok)
        pcm.clear();
    return ok;
}
