// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/tb_movie_writer.h"

#include "core/tb_name_fold.h"
#include "platform/movie/tb_av_ptr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using codec_ptr = tb_av_codec_ptr;
using frame_ptr = tb_av_frame_ptr;
using packet_ptr = tb_av_packet_ptr;

// The none case gives AV_CODEC_ID_NONE, for which no encoder is found, so add_video_stream would
// refuse it; open skips the call for none anyway.
AVCodecID video_codec_id(tb_movie_video video)
{
    switch (video) {
    case tb_movie_video::cinepak:
        return AV_CODEC_ID_CINEPAK;
    case tb_movie_video::msvideo1:
        return AV_CODEC_ID_MSVIDEO1;
    case tb_movie_video::mjpeg:
        return AV_CODEC_ID_MJPEG;
    case tb_movie_video::mpeg4:
        return AV_CODEC_ID_MPEG4;
    case tb_movie_video::none:
        break;
    }
    return AV_CODEC_ID_NONE;
}

// IMA ADPCM is packed differently in QuickTime and in WAV-style containers, so this one choice
// depends on the container as well as on the kind of sound.
AVCodecID audio_codec_id(tb_movie_audio audio, bool quicktime)
{
    switch (audio) {
    case tb_movie_audio::pcm_s16:
        return AV_CODEC_ID_PCM_S16LE;
    case tb_movie_audio::pcm_u8:
        return AV_CODEC_ID_PCM_U8;
    case tb_movie_audio::ima_adpcm:
        return quicktime ? AV_CODEC_ID_ADPCM_IMA_QT : AV_CODEC_ID_ADPCM_IMA_WAV;
    case tb_movie_audio::mp2:
        return AV_CODEC_ID_MP2;
    case tb_movie_audio::none:
        break;
    }
    return AV_CODEC_ID_NONE;
}

bool ends_with_mov(const std::string& path)
{
    // Without this check the subtraction below would wrap for a path of fewer than four
    // characters, and substr would throw.
    if (path.size() < 4)
        return false;
    return tb_fold_name(path.substr(path.size() - 4)) == ".mov";
}

} // namespace

// Everything that belongs to one file being written. open fills it in a fixed order: container,
// streams with their encoders, packet, file, header. After that add_frame and add_audio push data
// through encode, and close drains both encoders and writes the trailer. The two stream pointers
// belong to the container context and are freed with it.
struct tb_movie_writer::state {
    AVFormatContext* format = nullptr;
    codec_ptr video;
    codec_ptr audio;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    SwsContext* scaler = nullptr;
    frame_ptr picture;
    packet_ptr packet;
    // Both counters are in their encoder's time base: video counts pictures in units of 1/fps,
    // audio counts sample frames in units of 1/rate. At 15 pictures a second, picture 30 therefore
    // stands at 2 seconds.
    int64_t video_pts = 0;
    int64_t audio_pts = 0;
    int audio_frame_size = 0;
    int channels = 0;
    std::vector<int16_t> pending; // interleaved samples not yet encoded
    std::string path;
    // Tells the writer's destructor that an unfinished file is on disk and has to be removed.
    bool header_written = false;
    // Set by fail and not cleared for this file: add_frame and add_audio then refuse further data,
    // and close writes no trailer.
    bool failed = false;

    ~state()
    {
        sws_freeContext(scaler);
        if (format) {
            // Formats flagged AVFMT_NOFILE do their own input and output, so pb is not ours to
            // close. For the others it must be closed before the context that holds it is freed.
            if (!(format->oformat->flags & AVFMT_NOFILE))
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends one frame (or the flush request) and writes every packet the encoder gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        // A null frame starts the flush: the encoder then hands out what it held back and ends
        // with AVERROR_EOF. It takes no more frames after that, so only close passes null.
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        for (;;) {
            int result = avcodec_receive_packet(codec, packet.get());
            // EAGAIN means the encoder wants more input before it gives another packet, the normal
            // end after an ordinary frame; EOF is the normal end of a flush.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1; // QuickTime needs the last frame's duration
            // Writing the header may replace the stream's time base, so it is read here for each
            // packet. With an encoder base of 1/15 and a stream base of 1/600, timestamp 30
            // becomes 1200, still 2 seconds.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, which is why one
            // packet serves the whole file. It also holds packets back as needed to put sound and
            // pictures in time order.
            if (av_interleaved_write_frame(format, packet.get()) < 0)
                return false;
        }
    }

    bool add_video_stream(int width, int height, int fps, tb_movie_video kind)
    {
        const AVCodec* codec = avcodec_find_encoder(video_codec_id(kind));
        if (!codec || !codec->pix_fmts)
            return false;
        video.reset(avcodec_alloc_context3(codec));
        video_stream = avformat_new_stream(format, nullptr);
        if (!video || !video_stream)
            return false;
        video->width = width;
        video->height = height;
        video->time_base = AVRational{1, fps};
        video->framerate = AVRational{fps, 1};
        // The encoder's first listed format is taken; add_frame converts to it when it is not
        // RGB24.
        video->pix_fmt = codec->pix_fmts[0];
        video->gop_size = 12;
        if (kind == tb_movie_video::mjpeg || kind == tb_movie_video::mpeg4) {
            // Near-lossless: the tests and the demo disc compare colours.
            video->flags |= AV_CODEC_FLAG_QSCALE;
            video->global_quality = FF_QP2LAMBDA * 2;
            video->color_range = AVCOL_RANGE_JPEG;
        }
        // Such containers keep the codec's setup data in their own header. The flag has to be set
        // before the encoder is opened, and the parameters copied after that, so that the data
        // reaches the stream.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (kind == tb_movie_video::cinepak)
            av_dict_set(&options, "max_strips", "1", 0); // the search over strip counts doubles the time
        int opened = avcodec_open2(video.get(), codec, &options);
        // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before
        // the result is checked, on success and failure alike.
        av_dict_free(&options);
        if (opened < 0)
            return false;
        if (avcodec_parameters_from_context(video_stream->codecpar, video.get()) < 0)
            return false;
        video_stream->time_base = video->time_base;
        picture.reset(av_frame_alloc());
        if (!picture)
            return false;
        picture->format = video->pix_fmt;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture.get(), 0) < 0)
            return false;
        // Source and target sizes are equal, so the scaler only converts the pixel format. A null
        // scaler tells add_frame to copy the rows as they are.
        if (video->pix_fmt != AV_PIX_FMT_RGB24) {
            scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, video->pix_fmt, SWS_POINT, nullptr,
                                    nullptr, nullptr);
            if (!scaler)
                return false;
        }
        return true;
    }

    bool add_audio_stream(int rate, int channel_count, tb_movie_audio kind, bool quicktime)
    {
        const AVCodec* codec = avcodec_find_encoder(audio_codec_id(kind, quicktime));
        if (!codec || !codec->sample_fmts || channel_count < 1 || channel_count > 2 || rate <= 0)
            return false;
        audio.reset(avcodec_alloc_context3(codec));
        audio_stream = avformat_new_stream(format, nullptr);
        if (!audio || !audio_stream)
            return false;
        channels = channel_count;
        audio->sample_fmt = codec->sample_fmts[0];
        audio->sample_rate = rate;
        av_channel_layout_default(&audio->ch_layout, channel_count);
        audio->time_base = AVRational{1, rate};
        if (kind == tb_movie_audio::mp2)
            audio->bit_rate = 64000 * channel_count;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio.get(), codec, nullptr) < 0)
            return false;
        if (avcodec_parameters_from_context(audio_stream->codecpar, audio.get()) < 0)
            return false;
        audio_stream->time_base = audio->time_base;
        bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // Encoders with a fixed frame size must be fed exactly that many sample frames at a time.
        // The others accept any count, and 1024 is just the chunk in which pending is emptied.
        audio_frame_size = (audio->frame_size > 0 && !variable) ? audio->frame_size : 1024;
        return true;
    }

    // Encodes count sample frames from the front of pending, padding with silence up to the
    // encoder's frame size when the encoder cannot take a short last frame.
    bool encode_audio(int count)
    {
        frame_ptr frame(av_frame_alloc());
        if (!frame)
            return false;
        bool small_last =
            audio->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        // With a fixed size of 1152 and 500 sample frames left, an encoder that takes no short
        // last frame gets 500 real ones and 652 of silence.
        int samples = small_last ? count : audio_frame_size;
        frame->format = audio->sample_fmt;
        frame->nb_samples = samples;
        frame->sample_rate = audio->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) < 0)
            return false;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        for (int i = 0; i < samples; ++i) {
            for (int c = 0; c < channels; ++c) {
                int16_t value = i < count ? pending[static_cast<size_t>(i * channels + c)] : 0;
                store_sample(frame.get(), i, c, value);
            }
        }
        frame->pts = audio_pts;
        // Padding counts towards the time, but only the count real sample frames are taken out of
        // pending below.
        audio_pts += samples;
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(count) * channels);
        return encode(audio.get(), audio_stream, frame.get());
    }

    // Converts one 16-bit value to the encoder's sample format. Interleaved formats keep all
    // channels in plane 0, planar ones have a plane per channel.
    void store_sample(AVFrame* frame, int index, int channel, int16_t value)
    {
        switch (audio->sample_fmt) {
        case AV_SAMPLE_FMT_S16:
            reinterpret_cast<int16_t*>(frame->data[0])[index * channels + channel] = value;
            break;
        case AV_SAMPLE_FMT_S16P:
            reinterpret_cast<int16_t*>(frame->data[channel])[index] = value;
            break;
        case AV_SAMPLE_FMT_U8:
            // Unsigned 8-bit sound has its silence at 128: -32768 becomes 0, 0 becomes 128 and
            // 32767 becomes 255.
            frame->data[0][index * channels + channel] = static_cast<uint8_t>((value >> 8) + 128);
            break;
        case AV_SAMPLE_FMT_U8P:
            frame->data[channel][index] = static_cast<uint8_t>((value >> 8) + 128);
            break;
        case AV_SAMPLE_FMT_FLTP:
            // Scales to the range from -1.0 up to just under 1.0.
            reinterpret_cast<float*>(frame->data[channel])[index] = value / 32768.0f;
            break;
        default:
            break;
        }
    }
};

tb_movie_writer::tb_movie_writer() = default;

tb_movie_writer::~tb_movie_writer()
{
    if (state_) {
        // The path is copied because it lives in the state, which is destroyed first so that the
        // file is closed before it is removed. After a successful close there is no state, and the
        // finished file stays.
        std::string path = state_->path;
        bool started = state_->header_written;
        state_.reset();
        if (started)
            std::remove(path.c_str());
    }
}

// Records the reason and returns false, so callers can fail and return in one statement. With a
// state present it also marks the whole file as failed.
bool tb_movie_writer::fail(const std::string& what)
{
    error_ = what;
    if (state_)
        state_->failed = true;
    return false;
}

bool tb_movie_writer::open(const std::string& path, int width, int height, int fps, tb_movie_video video,
                           tb_movie_audio audio, int sample_rate, int channels)
{
    state_.reset();
    error_.clear();
    // This level applies to the whole process, not just to this writer.
    av_log_set_level(AV_LOG_ERROR);
    if (video == tb_movie_video::none && audio == tb_movie_audio::none)
        return fail("nothing to write");
    if (video != tb_movie_video::none && (width <= 0 || height <= 0 || fps <= 0))
        return fail("bad picture size or frame rate");
    auto s = std::make_unique<state>();
    s->path = path;
    if (avformat_alloc_output_context2(&s->format, nullptr, nullptr, path.c_str()) < 0 || !s->format)
        return fail("no container for " + path);
    state_ = std::move(s);
    bool quicktime = ends_with_mov(path);
    // Streams have to exist before the header is written. They are also set up before the file is
    // created, so an encoder that cannot be opened leaves nothing on disk.
    if (video != tb_movie_video::none && !state_->add_video_stream(width, height, fps, video))
        return fail("video encoder");
    if (audio != tb_movie_audio::none && !state_->add_audio_stream(sample_rate, channels, audio, quicktime))
        return fail("audio encoder");
    state_->packet.reset(av_packet_alloc());
    if (!state_->packet)
        return fail("packet");
    if (!(state_->format->oformat->flags & AVFMT_NOFILE) &&
        avio_open(&state_->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot create " + path);
    if (avformat_write_header(state_->format, nullptr) < 0) {
        state_->header_written = true; // the file exists; the destructor removes it
        return fail("container refuses these streams");
    }
    state_->header_written = true;
    return true;
}

bool tb_movie_writer::add_frame(const uint8_t* rgb, int pitch)
{
    if (!state_ || state_->failed || !state_->video || !rgb)
        return fail("no video stream open");
    state& s = *state_;
    int width = s.video->width;
    int height = s.video->height;
    // A pitch of 0 means tightly packed rows, three bytes to a pixel.
    if (pitch == 0)
        pitch = width * 3;
    // The same picture is reused for each frame, and the encoder may still hold a reference to its
    // buffer; this gives it a fresh one in that case, so the earlier frame is not overwritten.
    if (av_frame_make_writable(s.picture.get()) < 0)
        return fail("frame buffer");
    if (s.scaler) {
        const uint8_t* planes[1] = {rgb};
        const int pitches[1] = {pitch};
        sws_scale(s.scaler, planes, pitches, 0, height, s.picture->data, s.picture->linesize);
    } else {
        // Copied row by row because the frame's rows may be padded beyond width * 3 bytes.
        for (int y = 0; y < height; ++y)
            std::memcpy(s.picture->data[0] + y * s.picture->linesize[0], rgb + static_cast<ptrdiff_t>(y) * pitch,
                        static_cast<size_t>(width) * 3);
    }
    s.picture->pts = s.video_pts++;
    if (!s.encode(s.video.get(), s.video_stream, s.picture.get()))
        return fail("video encoding");
    return true;
}

bool tb_movie_writer::add_audio(const int16_t* samples, size_t frames)
{
    if (!state_ || state_->failed || !state_->audio || (!samples && frames))
        return fail("no audio stream open");
    state& s = *state_;
    s.pending.insert(s.pending.end(), samples, samples + frames * static_cast<size_t>(s.channels));
    // Only whole encoder frames are sent; the rest waits for the next call or for close. With
    // stereo and a frame size of 1024, 1500 sample frames give one encoded frame and leave 476, or
    // 952 values, in pending.
    while (s.pending.size() >= static_cast<size_t>(s.audio_frame_size) * s.channels) {
        if (!s.encode_audio(s.audio_frame_size))
            return fail("audio encoding");
    }
    return true;
}

bool tb_movie_writer::close()
{
    if (!state_)
        return fail("not open");
    state& s = *state_;
    bool ok = !s.failed;
    if (ok && s.audio) {
        // add_audio leaves less than one encoder frame here, so a single call empties pending.
        // Nothing is sent when it is empty, which avoids a frame made only of padding.
        if (!s.pending.empty())
            ok = s.encode_audio(static_cast<int>(s.pending.size() / s.channels));
        ok = ok && s.encode(s.audio.get(), s.audio_stream, nullptr);
    }
    if (ok && s.video)
        ok = s.encode(s.video.get(), s.video_stream, nullptr);
    // The trailer comes after both encoders are drained, since it writes out the packets the muxer
    // still holds and completes the file; no packet can follow it.
    if (ok)
        ok = av_write_trailer(s.format) == 0;
    if (!ok) {
        // An earlier, more exact message is kept; the general one is used only when none was
        // recorded.
        error_ = error_.empty() ? "finishing the file" : error_;
        return false; // the destructor removes the broken file
    }
    s.header_written = false; // keep the finished file
    state_.reset();
    return true;
}
