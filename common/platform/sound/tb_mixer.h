// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our mixer: the sounds that are playing, summed into 16-bit stereo at the output's rate. Each
// sound is converted to that format once, when its bytes are committed, so the mixing (on the
// audio thread, or offline through render) only adds with saturation and wraps loops. Positions
// are kept as fixed-point output frames, so a position set in the sound's own bytes reads back
// exactly. Everything the audio thread reads is guarded by the mixer's lock, held briefly.
#include "platform/sound/tb_pcm_format.h"
#include "platform/sound/tb_sound_converter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class tb_mixer_sound;
class tb_mixer_stream;

class tb_mixer {
public:
    // Frames the mixer sums in one go; the device asks for about this many at a time.
    static constexpr uint32_t chunk_frames = 512;

    explicit tb_mixer(uint32_t rate);
    tb_mixer(const tb_mixer&) = delete;
    tb_mixer& operator=(const tb_mixer&) = delete;

    uint32_t rate() const { return rate_; }
    // frames stereo frames of everything that plays; positions move on by as much. True when
    // a sound or a stream was playing.
    bool render(int16_t* out, uint32_t frames);
    // No sound and no stream is playing.
    bool is_idle() const;
    // Called on the caller's thread, outside the mixer's lock, whenever a sound or a stream
    // starts playing: the output may have to be opened again.
    void set_wake(std::function<void()> wake);
    // Bytes of sample memory held by all sounds, counting memory that duplicates share once.
    size_t sample_memory() const;
    // The output was taken away: every sound stops and loses its samples until restored.
    void lose_sounds();
    // A sound card's output tells the mixer, when it opens, how long a frame takes from the end
    // of the chunk it was rendered in to the listener's ear; closed, it clears that again. While it
    // is set, streams can tell what has really been heard (tb_mixer_stream::heard).
    void set_output_latency(double seconds);
    void clear_output_latency();

private:
    friend class tb_mixer_sound;
    friend class tb_mixer_stream;

    void wake() const;

    const uint32_t rate_;
    mutable std::mutex lock_;
    std::function<void()> wake_;
    std::vector<tb_mixer_sound*> sounds_;
    std::vector<tb_mixer_stream*> streams_;
    std::vector<int32_t> sum_;
    double latency_ = -1;     // negative: no sound card's clock to follow
    int64_t rendered_ns_ = 0; // on the monotonic clock, when the last chunk was rendered
};

// Sample memory that a sound and its duplicates share: the bytes in the sound's own format (what a
// lock hands out) and the same sound converted for the mixer.
struct tb_mixer_samples {
    tb_pcm_format format;
    std::string bytes;
    std::shared_ptr<const std::vector<int16_t>> frames; // under the mixer's lock
    uint64_t length = 0;                                // fixed-point output frames, under the lock
};

// A static sound: the whole sound in memory, played once or in a loop from a position.
class tb_mixer_sound {
public:
    // Silent sample memory of the given size.
    tb_mixer_sound(std::shared_ptr<tb_mixer> mixer, const tb_pcm_format& format, uint32_t bytes);
    // A duplicate: the original's sample memory, its own position, stopped.
    explicit tb_mixer_sound(const tb_mixer_sound& original);
    tb_mixer_sound& operator=(const tb_mixer_sound&) = delete;
    ~tb_mixer_sound();

    const tb_pcm_format& format() const { return samples_->format; }
    uint32_t size() const { return uint32_t(samples_->bytes.size()); }
    // The bytes in the sound's own format, to be changed between lock and commit.
    std::string& bytes() { return samples_->bytes; }
    // Converts the bytes and hands them to the mixer; false when the converter fails.
    bool commit();

    void play(bool loop);
    void stop();
    bool is_playing() const;
    bool is_looping() const;
    bool is_lost() const;
    // Marks the sound usable again; its samples stay silent until the next commit.
    void restore();
    // Byte offset in the sound's own format, a multiple of its block.
    uint32_t position() const;
    // False when the offset is not inside the sound.
    bool set_position(uint32_t offset);

private:
    friend class tb_mixer;
    void mix(int32_t* sum, uint32_t frames);
    void lose();

    std::shared_ptr<tb_mixer> mixer_;
    std::shared_ptr<tb_mixer_samples> samples_;
    // Under the mixer's lock:
    uint64_t position_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    bool lost_ = false;
};

// A streaming voice, for the sound track of a movie: the producer writes sound in its own format
// as it decodes it, and the mixer plays what has arrived. The producer writes, finishes and resets
// from one thread; play, pause and the queries may come from any thread. position() is the clock
// the pictures can follow: stream time of the sound played so far. It stands still while paused
// and while the queue is empty, so pictures never run ahead of their sound.
class tb_mixer_stream {
public:
    tb_mixer_stream(std::shared_ptr<tb_mixer> mixer, const tb_pcm_format& format);
    tb_mixer_stream(const tb_mixer_stream&) = delete;
    tb_mixer_stream& operator=(const tb_mixer_stream&) = delete;
    ~tb_mixer_stream();

    bool is_valid() const { return converter_.is_valid(); }
    const tb_pcm_format& format() const { return converter_.from(); }

    // Queues whole frames of sound; false for a stream that is not valid.
    bool write(const void* data, uint32_t bytes);
    // The end of the sound: what the converter held back is queued too.
    void finish();
    // Drops everything queued (a seek); the sound written next starts at the given stream time.
    void reset(double seconds);

    void play();
    void pause();
    bool is_playing() const;
    // Stream seconds played so far.
    double position() const;
    // Stream seconds the listener has heard by now: the position less the output's latency,
    // moving on with the clock between chunks, never further than a chunk past the last one (an
    // output that stalls stops it). Less than where the stream starts until its first frame is
    // heard. False without a sound card's clock or while paused.
    bool heard(double& seconds) const;
    // Seconds written but not played yet.
    double queued() const;
    // Finished and played to the end.
    bool is_drained() const;

private:
    friend class tb_mixer;
    void mix(int32_t* sum, uint32_t frames);
    void append(const std::vector<int16_t>& frames);

    std::shared_ptr<tb_mixer> mixer_;
    tb_sound_converter converter_;
    std::vector<int16_t> converted_;
    // Under the mixer's lock: a ring of stereo frames, its read point and fill.
    std::vector<int16_t> ring_;
    size_t read_ = 0;
    size_t filled_ = 0;
    uint64_t played_ = 0;
    double start_ = 0;
    bool playing_ = false;
    bool finished_ = false;
};
