// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/tb_movie_stream.h"

#include "platform/movie/tb_av_ptr.h"
#include "platform/movie/tb_movie_io.h"

#include "core/tb_result_codes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

int64_t monotonic_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now().time_since_epoch()).count();
}
constexpr int64_t units_per_second = 10000000; // stream time is in 100 ns
constexpr AVRational stream_units{1, 10000000};
// Stream times are kept within this far either side of zero (about 14 years), whatever a file's
// timestamps say, so that their sums and differences cannot overflow.
constexpr int64_t time_limit = int64_t(1) << 52;
// A paced update gives up waiting after this long and the caller shows the frame it has: the
// frame loop keeps answering the window and the user, however slow the movie or its decoding.
constexpr int64_t longest_wait = units_per_second / 4;
// On the tests' clock the stream time stands still while the decoder works; the wait for a
// decoded frame is bounded by the real clock there.
constexpr auto longest_decoder_wait_on_test_clock = std::chrono::seconds(5);
// Decoded pictures kept ready; more only while the sound still needs packets read.
constexpr size_t frames_ahead = 3;
constexpr size_t frames_most = 16;

using codec_ptr = tb_av_codec_ptr;
using frame_ptr = tb_av_frame_ptr;
using packet_ptr = tb_av_packet_ptr;

struct frame_entry {
    frame_ptr frame;
    int64_t start = 0; // stream time from which it is shown
};

// A file's timestamps in a stream's own units are held within this before sums or differences.
constexpr int64_t timestamp_limit = int64_t(1) << 61;

int64_t limited_time(int64_t time)
{
    return std::clamp(time, -time_limit, time_limit);
}

int64_t limited_timestamp(int64_t timestamp)
{
    return std::clamp(timestamp, -timestamp_limit, timestamp_limit);
}

// The stream's first timestamp, in its own units.
int64_t start_of(const AVStream* stream)
{
    return stream->start_time == AV_NOPTS_VALUE ? 0 : limited_timestamp(stream->start_time);
}

codec_ptr open_decoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    codec_ptr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    context->thread_count = 1; // one decoding thread per movie is plenty for CD-era movies
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

} // namespace

struct tb_movie_stream::decoder {
    // Owned by the decoding thread once it runs. The format context reads through io and is
    // closed before it.
    tb_movie_io io;
    AVFormatContext* format = nullptr;
    codec_ptr video;
    codec_ptr audio;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    SwrContext* resampler = nullptr;
    AVChannelLayout resampler_layout{}; // what the resampler reads
    int resampler_format = AV_SAMPLE_FMT_NONE;
    packet_ptr packet;
    frame_ptr decoded;
    int64_t frame_duration = units_per_second / 25;
    int64_t next_video_time = 0;
    int64_t next_audio_time = 0;
    int64_t discard_before = 0; // after a seek: what ends before this is not shown or heard
    tb_movie_sound_output* sound = nullptr;
    int sound_rate = 0;
    int sound_channels = 0;
    std::vector<int16_t> pcm;

    // Shared with the caller's thread.
    std::mutex lock;
    std::condition_variable to_thread;
    std::condition_variable to_caller;
    std::deque<frame_entry> frames;
    bool end = false;
    bool quit = false;
    bool seek_pending = false;
    bool sound_playing = false; // the sound output is not paused: what is queued drains
    // Stream times of the first and the end of the sound written since the last clear.
    int64_t sound_origin = 0;
    int64_t sound_written_end = 0;
    int64_t sound_written_end_frames = 0; // frames written since the last clear
    bool sound_written = false;
    int64_t end_time = 0;           // once at the end: when the last frame and the last sound are over
    bool following_sound = false;   // the stream time was set to the sound's since it ran or sought
    bool sound_stood_still = false; // the sound was found standing still when last followed
    int64_t last_heard = 0;         // the time of the sound when last looked at
    int64_t seek_target = 0;
    uint64_t generation = 0;

    // The caller's side.
    int32_t width = 0;
    int32_t height = 0;
    int64_t duration = 0;
    bool running = false;
    int64_t base = 0;
    int64_t started = 0;                       // clock_ns when the stream time was base
    tb_movie_test_clock* test_clock = nullptr; // null: the monotonic clock
    tb_movie_convert convert;
    bool sought = false;           // a seek was made
    bool shown_since_seek = false; // a frame was taken since
    std::thread thread;

    ~decoder()
    {
        if (thread.joinable()) {
            {
                std::lock_guard<std::mutex> guard(lock);
                quit = true;
            }
            to_thread.notify_all();
            thread.join();
        }
        swr_free(&resampler);
        av_channel_layout_uninit(&resampler_layout);
        avformat_close_input(&format);
    }

    // The clock the stream runs on.
    int64_t clock_ns() const { return test_clock ? test_clock->now_ns() : monotonic_ns(); }

    int64_t now() const
    {
        if (!running)
            return base;
        return base + (clock_ns() - started) / 100;
    }

    // Under the lock, on the caller's side: a movie whose sound plays follows the sound the
    // listener has heard. The pictures start in step with it (the output's latency allowed
    // for); when the two drift apart by more than a frame later on (the sound server stalled,
    // or the output started late) the pictures wait for the sound or skip to it. An output
    // without a clock, or with nothing left to play, leaves the monotonic clock alone, and the
    // tests' clock is never overruled.
    void follow_sound()
    {
        double frames = 0;
        if (test_clock || !running || !sound || !sound_written || !sound->heard_frames(frames))
            return;
        const int64_t heard = sound_origin + int64_t(frames * double(units_per_second) / sound_rate);
        // Everything handed to the card: it plays out on the monotonic clock from here.
        if (heard >= sound_written_end || sound->queued_frames() == 0)
            return;
        const int64_t drift = now() - heard;
        if (!following_sound || sound_stood_still || drift > frame_duration || drift < -frame_duration) {
            // A sound that stands still is followed closely until it moves on, so that the
            // pictures go on in step with it, not a frame apart.
            sound_stood_still = following_sound && heard == last_heard;
            following_sound = true;
            base = heard;
            started = clock_ns();
        }
        last_heard = heard;
    }

    // Waits for so long on the stream's clock (at most longest_wait), or until the decoder has
    // news.
    void wait_on_clock(std::unique_lock<std::mutex>& guard, int64_t wait_ns)
    {
        if (test_clock) {
            // The tests' clock: waiting for a frame is moving the clock to it.
            test_clock->advance(wait_ns);
            return;
        }
        to_caller.wait_for(guard, std::chrono::nanoseconds(wait_ns));
    }

    // Waits until a frame is decoded or the stream ended; false when the clock reached
    // give_up_ns first.
    bool wait_for_frame(std::unique_lock<std::mutex>& guard, int64_t give_up_ns)
    {
        auto ready = [&] { return !frames.empty() || end; };
        if (ready())
            return true;
        if (test_clock)
            return to_caller.wait_for(guard, longest_decoder_wait_on_test_clock, ready);
        const int64_t left_ns = give_up_ns - clock_ns();
        return left_ns > 0 && to_caller.wait_for(guard, std::chrono::nanoseconds(left_ns), ready);
    }

    // Frames that a later, already due frame replaces are never shown: the pictures keep up
    // with the clock (and the sound) when the program is slower than the movie.
    void drop_late(int64_t time)
    {
        bool dropped = false;
        while (frames.size() >= 2 && frames[1].start <= time) {
            frames.pop_front();
            dropped = true;
        }
        // The decoder hears only of a place to fill: a frame loop that asks for a frame that is
        // not due yet, sixty times a second, does not wake it.
        if (dropped)
            to_thread.notify_all();
    }

    // Takes the first frame off the queue (the decoder may fill its place) and writes it into
    // the surface.
    void show_front(std::unique_lock<std::mutex>& guard, tb_movie_target& target)
    {
        frame_entry shown = std::move(frames.front());
        frames.pop_front();
        shown_since_seek = true;
        guard.unlock();
        to_thread.notify_all();
        tb_pixels pixels;
        if (target.lock(pixels)) {
            convert.convert(shown.frame.get(), pixels);
            target.unlock();
        }
    }

    // The decoding thread starts with the first seek or run: a stream only opened to learn
    // its format decodes nothing.
    void start_thread()
    {
        if (!thread.joinable())
            thread = std::thread([this] { run(); });
    }

    bool wants_more()
    {
        if (frames.size() < frames_ahead)
            return true;
        return sound && frames.size() < frames_most && sound->queued_frames() < size_t(sound_rate) / 2;
    }

    // How long until the sound, as it plays, has less than half a second queued: the only
    // reason for more decoding that no call announces. Never sooner than a picture lasts, so
    // that an output that plays slower than it should (or not at all) is not asked again and
    // again. Forever while the sound cannot drain or more cannot be queued.
    std::chrono::nanoseconds sound_drains_in()
    {
        if (!sound || !sound_playing || end || frames.size() >= frames_most)
            return std::chrono::nanoseconds::max();
        const size_t queued = sound->queued_frames();
        const size_t wanted = size_t(sound_rate) / 2;
        const int64_t excess = queued > wanted ? int64_t(queued - wanted) : 0;
        const int64_t drains_ns = excess * 1000000000 / sound_rate;
        return std::chrono::nanoseconds(std::max(drains_ns, frame_duration * 100));
    }

    // Sleeps until there is work: a call (seek, run, a frame taken, quit) notifies to_thread;
    // only the draining sound is waited for by time, and only while it plays.
    void wait_for_work(std::unique_lock<std::mutex>& guard)
    {
        auto work = [&] { return quit || seek_pending || (!end && wants_more()); };
        while (!work()) {
            const auto wait = sound_drains_in();
            if (wait == std::chrono::nanoseconds::max())
                to_thread.wait(guard);
            else
                to_thread.wait_for(guard, wait);
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wait_for_work(guard);
            if (quit)
                return;
            if (seek_pending) {
                seek_pending = false;
                int64_t target = seek_target;
                guard.unlock();
                seek_to(target);
                guard.lock();
                continue;
            }
            uint64_t reading = generation;
            guard.unlock();
            bool more = step(reading);
            guard.lock();
            if (!more && reading == generation && !seek_pending) {
                end = true;
                if (sound)
                    sound->finish();
                // The last frame is shown for its own duration, and the sound plays out.
                end_time = limited_time(std::max(next_video_time, sound_written ? sound_written_end : 0));
                to_caller.notify_all();
            }
        }
    }

    void seek_to(int64_t target)
    {
        const int64_t start = start_of(video_stream);
        // Rounded down: the frame on screen at the target starts at or before it.
        int64_t ts = av_rescale_q_rnd(target, stream_units, video_stream->time_base, AV_ROUND_DOWN) + start;
        if (av_seek_frame(format, video_stream->index, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format, video_stream->index, start, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        avcodec_flush_buffers(video.get());
        if (audio)
            avcodec_flush_buffers(audio.get());
        discard_before = target;
        next_video_time = 0;
        next_audio_time = target;
    }

    // Reads and decodes one packet; false at the end of the movie or on a decoding error.
    bool step(uint64_t reading)
    {
        if (av_read_frame(format, packet.get()) < 0) {
            drain(video.get(), reading);
            if (audio)
                drain(audio.get(), reading);
            return false;
        }
        bool ok = true;
        if (packet->stream_index == video_stream->index)
            ok = avcodec_send_packet(video.get(), packet.get()) >= 0 && receive(video.get(), reading);
        else if (audio && packet->stream_index == audio_stream->index)
            (void)(avcodec_send_packet(audio.get(), packet.get()) >= 0 && receive(audio.get(), reading));
        av_packet_unref(packet.get());
        return ok;
    }

    void drain(AVCodecContext* codec, uint64_t reading)
    {
        if (avcodec_send_packet(codec, nullptr) >= 0)
            receive(codec, reading);
    }

    bool receive(AVCodecContext* codec, uint64_t reading)
    {
        for (;;) {
            int result = avcodec_receive_frame(codec, decoded.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            if (codec == video.get())
                take_picture(reading);
            else
                take_sound(reading);
            av_frame_unref(decoded.get());
        }
    }

    int64_t time_of(const AVStream* stream, int64_t pts, int64_t fallback) const
    {
        if (pts == AV_NOPTS_VALUE)
            return limited_time(fallback);
        const int64_t time = av_rescale_q(limited_timestamp(pts) - start_of(stream), stream->time_base, stream_units);
        // The rescaling gives INT64_MIN when the result does not fit.
        return time == INT64_MIN ? -time_limit : limited_time(time);
    }

    void take_picture(uint64_t reading)
    {
        int64_t start = time_of(video_stream, decoded->best_effort_timestamp, next_video_time);
        next_video_time = start + frame_duration;
        if (start + frame_duration <= discard_before)
            return;
        frame_ptr copy(av_frame_alloc());
        if (!copy || av_frame_ref(copy.get(), decoded.get()) < 0)
            return;
        std::lock_guard<std::mutex> guard(lock);
        if (reading != generation)
            return;
        frames.push_back(frame_entry{std::move(copy), start});
        to_caller.notify_all();
    }

    void take_sound(uint64_t reading)
    {
        if (!sound || !resampler_fits(decoded.get()))
            return;
        int64_t start = time_of(audio_stream, decoded->best_effort_timestamp, next_audio_time);
        next_audio_time = start + int64_t(decoded->nb_samples) * units_per_second / sound_rate;
        pcm.resize(static_cast<size_t>(decoded->nb_samples + 32) * sound_channels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
        int count = swr_convert(resampler, out, decoded->nb_samples + 32, const_cast<const uint8_t**>(decoded->data),
                                decoded->nb_samples);
        if (count <= 0)
            return;
        int64_t skip = 0;
        if (start < discard_before) {
            skip = av_rescale(discard_before - start, sound_rate, units_per_second);
            if (skip < 0 || skip > count)
                skip = count;
        }
        std::lock_guard<std::mutex> guard(lock);
        if (reading != generation || skip >= count)
            return;
        if (!sound_written)
            sound_origin = start + skip * units_per_second / sound_rate;
        sound_written = true;
        sound_written_end = sound_origin + (sound_written_end_frames += count - skip) * units_per_second / sound_rate;
        sound->write(pcm.data() + skip * sound_channels, static_cast<size_t>(count - skip));
    }

    // Sets the resampler up to turn sound of this layout and format into the output's.
    bool set_up_resampler(AVChannelLayout& layout, int sample_format)
    {
        av_channel_layout_uninit(&resampler_layout);
        resampler_format = AV_SAMPLE_FMT_NONE;
        AVChannelLayout out_layout;
        av_channel_layout_default(&out_layout, sound_channels);
        if (layout.nb_channels < 1 ||
            swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_S16, sound_rate, &layout,
                                AVSampleFormat(sample_format), sound_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0 || av_channel_layout_copy(&resampler_layout, &layout) < 0) {
            swr_free(&resampler);
            return false;
        }
        resampler_format = sample_format;
        return true;
    }

    // A sound track may change its layout or sample format on the way (MPEG audio switches
    // between mono and stereo frame by frame): the resampler follows. A frame at another rate
    // than the output's is dropped.
    bool resampler_fits(AVFrame* frame)
    {
        if (frame->sample_rate != sound_rate)
            return false;
        if (resampler && frame->format == resampler_format &&
            av_channel_layout_compare(&frame->ch_layout, &resampler_layout) == 0)
            return true;
        return set_up_resampler(frame->ch_layout, frame->format);
    }

    bool open_sound(tb_movie_sound_output* output)
    {
        if (!output || !audio)
            return false;
        sound_rate = audio->sample_rate;
        sound_channels = audio->ch_layout.nb_channels >= 2 ? 2 : 1;
        if (sound_rate <= 0 || !set_up_resampler(audio->ch_layout, audio->sample_fmt))
            return false;
        if (!output->start(sound_rate, sound_channels))
            return false;
        output->set_paused(true);
        sound = output;
        return true;
    }
};

tb_movie_test_clock::tb_movie_test_clock() : now_ns_(monotonic_ns()) {}

tb_movie_stream::tb_movie_stream(tb_movie_test_clock* test_clock) : test_clock_(test_clock) {}

tb_movie_stream::~tb_movie_stream() = default;

uint32_t tb_movie_stream::open(const std::string& path, tb_movie_sound_output* sound)
{
    if (d_)
        return E_UNEXPECTED;
    av_log_set_level(AV_LOG_ERROR);
    auto d = std::make_unique<decoder>();
    d->test_clock = test_clock_;
    // Through the disk layer, so that a movie inside a disc image opens like one in a directory.
    if (!d->io.open(path))
        return E_FAIL;
    d->format = avformat_alloc_context();
    if (!d->format)
        return E_OUTOFMEMORY;
    d->format->pb = d->io.context();
    // The path only names the file for the format's guess by extension; a failed open frees format.
    if (avformat_open_input(&d->format, path.c_str(), nullptr, nullptr) < 0)
        return E_FAIL;
    if (avformat_find_stream_info(d->format, nullptr) < 0)
        return E_FAIL;
    d->packet.reset(av_packet_alloc());
    d->decoded.reset(av_frame_alloc());
    if (!d->packet || !d->decoded)
        return E_OUTOFMEMORY;
    int video = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        d->video_stream = d->format->streams[video];
        d->video = open_decoder(d->video_stream);
    }
    if (d->video) {
        d->width = d->video->width;
        d->height = d->video->height;
        AVRational rate = av_guess_frame_rate(d->format, d->video_stream, nullptr);
        if (rate.num > 0 && rate.den > 0)
            d->frame_duration = std::clamp<int64_t>(av_rescale(units_per_second, rate.den, rate.num), 1, time_limit);
        int audio = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
        if (audio >= 0) {
            d->audio_stream = d->format->streams[audio];
            d->audio = open_decoder(d->audio_stream);
        }
        if (!d->open_sound(sound))
            d->audio.reset();
    }
    if (d->format->duration != AV_NOPTS_VALUE)
        d->duration = av_rescale_q(d->format->duration, AVRational{1, AV_TIME_BASE}, stream_units);
    d_ = std::move(d);
    return S_OK;
}

uint32_t tb_movie_stream::video_format(int32_t& width, int32_t& height) const
{
    width = height = 0;
    if (!d_)
        return MS_E_NOTINIT;
    if (!d_->video || d_->width <= 0 || d_->height <= 0)
        return MS_E_NOSTREAM;
    width = d_->width;
    height = d_->height;
    return S_OK;
}

bool tb_movie_stream::has_sound() const
{
    return d_ && d_->sound;
}

int64_t tb_movie_stream::duration() const
{
    return d_ ? d_->duration : 0;
}

std::unique_ptr<tb_movie_sample> tb_movie_stream::create_sample(tb_movie_target& target, uint32_t& result)
{
    int32_t width, height;
    result = video_format(width, height);
    if (result != S_OK)
        return nullptr;
    return std::unique_ptr<tb_movie_sample>(new tb_movie_sample(*this, target));
}

uint32_t tb_movie_stream::set_running(bool running)
{
    if (!d_ || !d_->video)
        return MS_E_NOTINIT;
    if (running == d_->running)
        return S_OK;
    if (running) {
        d_->started = d_->clock_ns();
        d_->running = true;
        d_->following_sound = false;
    } else {
        d_->base = d_->now();
        d_->running = false;
    }
    if (d_->sound) {
        d_->sound->set_paused(!running);
        {
            std::lock_guard<std::mutex> guard(d_->lock);
            d_->sound_playing = running;
        }
        d_->to_thread.notify_all();
    }
    if (running)
        d_->start_thread();
    return S_OK;
}

bool tb_movie_stream::is_running() const
{
    return d_ && d_->running;
}

int64_t tb_movie_stream::time() const
{
    return d_ ? d_->now() : 0;
}

uint32_t tb_movie_stream::seek(int64_t time)
{
    if (!d_ || !d_->video)
        return MS_E_NOTINIT;
    time = std::clamp<int64_t>(time, 0, time_limit);
    // A stopped movie drawn again and again asks for the same place each time: it is there.
    if (!d_->running && d_->sought && d_->base == time && !d_->shown_since_seek)
        return S_OK;
    d_->sought = true;
    d_->shown_since_seek = false;
    {
        std::lock_guard<std::mutex> guard(d_->lock);
        ++d_->generation;
        d_->frames.clear();
        d_->end = false;
        d_->seek_pending = true;
        d_->seek_target = time;
        if (d_->sound)
            d_->sound->clear();
        d_->sound_written = false;
        d_->following_sound = false;
        d_->sound_written_end_frames = 0;
    }
    d_->to_thread.notify_all();
    d_->start_thread();
    d_->base = time;
    d_->started = d_->clock_ns();
    return S_OK;
}

uint32_t tb_movie_stream::update_now(tb_movie_target& target)
{
    decoder& d = *d_;
    if (!d.running)
        return MS_E_NOTRUNNING;
    std::unique_lock<std::mutex> guard(d.lock);
    // Bounded by the clock, not the stream time, which waits for a sound that stalls.
    const int64_t give_up_ns = d.clock_ns() + longest_wait * 100;
    for (;;) {
        d.follow_sound();
        if (d.frames.empty() && !d.wait_for_frame(guard, give_up_ns))
            return MS_S_PENDING;
        d.drop_late(d.now());
        // No frame left: the end is due once the last one and the sound are over.
        const int64_t due = d.frames.empty() ? d.end_time : d.frames.front().start;
        if (due <= d.now())
            break;
        const int64_t left_ns = give_up_ns - d.clock_ns();
        if (left_ns <= 0)
            return MS_S_PENDING;
        d.wait_on_clock(guard, std::min((due - d.now()) * 100, left_ns));
    }
    if (d.frames.empty())
        return MS_S_ENDOFSTREAM;
    d.show_front(guard, target);
    return S_OK;
}

uint32_t tb_movie_stream::poll(tb_movie_target& target)
{
    decoder& d = *d_;
    std::unique_lock<std::mutex> guard(d.lock);
    d.follow_sound();
    if (d.frames.empty()) {
        if (!d.end || (d.running && d.now() < d.end_time))
            return MS_S_PENDING;
        return MS_S_ENDOFSTREAM;
    }
    if (!d.running)
        return MS_S_PENDING;
    d.drop_late(d.now());
    if (d.frames.front().start > d.now())
        return MS_S_PENDING;
    d.show_front(guard, target);
    return S_OK;
}

tb_movie_sample::tb_movie_sample(tb_movie_stream& stream, tb_movie_target& target) : stream_(stream), target_(target) {}

tb_movie_sample::~tb_movie_sample() = default;

uint32_t tb_movie_sample::update(uint32_t flags)
{
    if (!(flags & tb_movie_update_async))
        return pending_ ? MS_E_BUSY : stream_.update_now(target_);
    if (!stream_.is_running())
        return MS_E_NOTRUNNING;
    if (pending_)
        return MS_E_BUSY;
    pending_ = true;
    return S_OK;
}

uint32_t tb_movie_sample::completion_status()
{
    if (!pending_)
        return S_OK;
    uint32_t result = stream_.poll(target_);
    if (result != MS_S_PENDING)
        pending_ = false;
    return result;
}

int64_t tb_movie_stream::time_scale() const
{
    if (!d_ || !d_->video_stream || d_->video_stream->time_base.num <= 0)
        return 0;
    const AVRational base = d_->video_stream->time_base;
    return (int64_t(base.den) + base.num / 2) / base.num;
}
