// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_mixer.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace {
// Positions count output frames in 1/65536 steps: fine enough that every source frame of any rate
// the mixer takes has a position of its own.
const unsigned fraction_bits = 16;
const uint64_t one_frame = uint64_t(1) << fraction_bits;

// The position of a source frame, rounded up so that source_frame(fixed_position(f)) == f.
uint64_t fixed_position(uint64_t frame, uint32_t from_rate, uint32_t to_rate)
{
    // The product is taken in 128 bits because a frame number times a rate, shifted by 16 more
    // bits, can pass 64 bits.
    unsigned __int128 scaled = (unsigned __int128)frame * to_rate << fraction_bits;
    // Rounding up is what makes the way back exact. From 44100 to 48000, frame 1 lies at 71331.7
    // steps and is stored as 71332, which source_frame turns back into 1; stored as 71331 it would
    // read back as 0.
    return uint64_t((scaled + from_rate - 1) / from_rate);
}

// Rounds down, so a position anywhere inside a source frame gives that frame.
uint64_t source_frame(uint64_t position, uint32_t from_rate, uint32_t to_rate)
{
    return uint64_t((unsigned __int128)position * from_rate / ((unsigned __int128)to_rate << fraction_bits));
}

// The steady clock does not jump when the system time is set, so differences between two readings
// stay usable.
int64_t monotonic_ns()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

template <typename T> void remove_from(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

tb_mixer::tb_mixer(uint32_t rate) : rate_(rate), sum_(2 * chunk_frames) {}

// Holds the lock for the whole call, so sounds and streams cannot be changed, added or destroyed
// while their mix runs. Work is cut into pieces of at most chunk_frames, the size sum_ was given
// in the constructor.
bool tb_mixer::render(int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Taken before mixing, since mix clears playing_ when a sound ends; the call that plays a
    // sound's last frames still returns true.
    const bool playing = std::any_of(sounds_.begin(), sounds_.end(), [](auto* s) { return s->playing_; }) ||
                         std::any_of(streams_.begin(), streams_.end(), [](auto* s) { return s->playing_; });
    while (frames > 0) {
        uint32_t count = std::min(frames, chunk_frames);
        std::fill(sum_.begin(), sum_.begin() + 2 * count, 0);
        for (tb_mixer_sound* sound : sounds_)
            sound->mix(sum_.data(), count);
        for (tb_mixer_stream* stream : streams_)
            stream->mix(sum_.data(), count);
        // Clamping waits until everything is summed in 32 bits, so the order of the sources does
        // not matter: 30000 + 10000 - 15000 gives 25000, although the first two alone pass the
        // 16-bit range.
        for (uint32_t i = 0; i < 2 * count; ++i)
            out[i] = int16_t(std::clamp(sum_[i], -32768, 32767));
        out += 2 * count;
        frames -= count;
    }
    rendered_ns_ = monotonic_ns();
    return playing;
}

bool tb_mixer::is_idle() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::none_of(sounds_.begin(), sounds_.end(), [](auto* s) { return s->playing_; }) &&
           std::none_of(streams_.begin(), streams_.end(), [](auto* s) { return s->playing_; });
}

void tb_mixer::set_wake(std::function<void()> wake)
{
    std::lock_guard<std::mutex> hold(lock_);
    wake_ = std::move(wake);
}

void tb_mixer::wake() const
{
    // The callback is copied under the lock and called after it is released. The mutex is not
    // recursive, so a callback that used the mixer would otherwise deadlock.
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> hold(lock_);
        wake = wake_;
    }
    if (wake)
        wake();
}

void tb_mixer::set_output_latency(double seconds)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Negative values mean that no latency is set, so a given latency is raised to at least 0.
    latency_ = std::max(seconds, 0.0);
    // Starts the clock afresh, so that heard() does not measure from a chunk rendered before this
    // output opened.
    rendered_ns_ = monotonic_ns();
}

void tb_mixer::clear_output_latency()
{
    std::lock_guard<std::mutex> hold(lock_);
    latency_ = -1;
}

size_t tb_mixer::sample_memory() const
{
    std::lock_guard<std::mutex> hold(lock_);
    // Duplicates point to the same sample memory; a pointer already in the set is skipped, so
    // shared memory is counted once.
    std::set<const tb_mixer_samples*> seen;
    size_t total = 0;
    for (const tb_mixer_sound* sound : sounds_) {
        const tb_mixer_samples* samples = sound->samples_.get();
        if (!seen.insert(samples).second)
            continue;
        total += samples->bytes.size();
        if (samples->frames)
            total += samples->frames->size() * sizeof(int16_t);
    }
    return total;
}

void tb_mixer::lose_sounds()
{
    // Keeps the converted samples alive until the function returns, so they are not freed while
    // the audio thread may be waiting for the lock. For a duplicate, the shared pointer has
    // already been moved out and an empty one is added.
    std::vector<std::shared_ptr<const std::vector<int16_t>>> dropped;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (tb_mixer_sound* sound : sounds_) {
            dropped.push_back(std::move(sound->samples_->frames));
            sound->lose();
        }
    }
    for (tb_mixer_sound* sound : sounds_)
        std::fill(sound->bytes().begin(), sound->bytes().end(), sound->format().bits == 8 ? char(0x80) : char(0));
}

tb_mixer_sound::tb_mixer_sound(std::shared_ptr<tb_mixer> mixer, const tb_pcm_format& format, uint32_t bytes)
    : mixer_(std::move(mixer)), samples_(std::make_shared<tb_mixer_samples>())
{
    samples_->format = format;
    // Silence is 0x80 in 8-bit samples, which are unsigned, and 0 in the wider ones.
    samples_->bytes.assign(bytes, format.bits == 8 ? char(0x80) : char(0));
    uint32_t block = format.block_align();
    // An incomplete block at the end does not count towards the length. With 4-byte blocks at
    // 22050 Hz, 1000 bytes are 250 frames, or 500 output frames at 44100 Hz, stored as 500 *
    // 65536. A format without a block size or rate keeps length 0, and mix stops it at once.
    if (block > 0 && format.rate > 0)
        samples_->length = fixed_position(bytes / block, format.rate, mixer_->rate());
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    // Registered last, as the audio thread may call mix as soon as the lock is released.
    mixer_->sounds_.push_back(this);
}

tb_mixer_sound::tb_mixer_sound(const tb_mixer_sound& original) : mixer_(original.mixer_), samples_(original.samples_)
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    mixer_->sounds_.push_back(this);
}

tb_mixer_sound::~tb_mixer_sound()
{
    // The guard is released before the members are destroyed, which matters because mixer_ may be
    // the last owner of the mixer and its mutex.
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    remove_from(mixer_->sounds_, this);
}

// Converts outside the lock, so the audio thread keeps playing the old samples until the finished
// ones are swapped in. A failed conversion leaves the old ones in place. Duplicates share the
// result.
bool tb_mixer_sound::commit()
{
    tb_sound_converter converter(format(), mixer_->rate());
    auto frames = std::make_shared<std::vector<int16_t>>();
    if (!converter.convert_loop(samples_->bytes, *frames))
        return false;
    // After the swap this holds the previous samples, and being declared outside the locked block
    // it frees them after the lock is released.
    std::shared_ptr<const std::vector<int16_t>> old = std::move(frames);
    {
        std::lock_guard<std::mutex> hold(mixer_->lock_);
        samples_->frames.swap(old);
    }
    return true;
}

// Does not touch the position, so playing after stop() goes on from where the sound stood.
void tb_mixer_sound::play(bool loop)
{
    {
        std::lock_guard<std::mutex> hold(mixer_->lock_);
        playing_ = true;
        looping_ = loop;
    }
    mixer_->wake();
}

void tb_mixer_sound::stop()
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    playing_ = false;
}

bool tb_mixer_sound::is_playing() const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    return playing_;
}

bool tb_mixer_sound::is_looping() const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    return looping_;
}

bool tb_mixer_sound::is_lost() const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    return lost_;
}

void tb_mixer_sound::restore()
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    lost_ = false;
}

uint32_t tb_mixer_sound::position() const
{
    uint64_t position;
    {
        std::lock_guard<std::mutex> hold(mixer_->lock_);
        position = position_;
    }
    return uint32_t(source_frame(position, format().rate, mixer_->rate()) * format().block_align());
}

bool tb_mixer_sound::set_position(uint32_t offset)
{
    if (offset >= size())
        return false;
    // Rounds down to a whole block: offset 7 with 4-byte blocks is frame 1, and position() then
    // returns 4.
    uint64_t position = fixed_position(offset / format().block_align(), format().rate, mixer_->rate());
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    position_ = position;
    return true;
}

// Called by lose_sounds with the mixer's lock already held, so it must not take it again.
void tb_mixer_sound::lose()
{
    playing_ = false;
    lost_ = true;
}

// Runs under the lock that render holds. Each pass of the loop adds one stretch up to the end of
// the sound or of the chunk. Without converted samples nothing is added, but the position still
// moves on.
void tb_mixer_sound::mix(int32_t* sum, uint32_t frames)
{
    if (!playing_)
        return;
    const uint64_t length = samples_->length;
    const int16_t* data = samples_->frames ? samples_->frames->data() : nullptr;
    while (frames > 0 && length > 0) {
        // Output frames left, rounded up so that a last partial frame is still played. The
        // converted data must therefore hold the length rounded up to whole frames.
        uint64_t left = (length - position_ + one_frame - 1) >> fraction_bits;
        uint32_t run = uint32_t(std::min<uint64_t>(frames, left));
        if (data) {
            const int16_t* from = data + 2 * (position_ >> fraction_bits);
            for (uint32_t i = 0; i < 2 * run; ++i)
                sum[i] += from[i];
        }
        sum += 2 * run;
        frames -= run;
        position_ += uint64_t(run) << fraction_bits;
        if (position_ < length)
            continue;
        if (!looping_)
            break;
        // Keeps the part of a frame by which the loop overshot, so that loops do not drift. A
        // length of 2.5 frames plays 3 frames, wraps to position 0.5, then plays 2 and wraps to 0:
        // 5 frames for two rounds.
        position_ %= length;
    }
    // Reached by a sound that ran out without looping, or one of length 0. Rewinding lets the next
    // play() start from the beginning.
    if (position_ >= length) {
        playing_ = false;
        position_ = 0;
    }
}

tb_mixer_stream::tb_mixer_stream(std::shared_ptr<tb_mixer> mixer, const tb_pcm_format& format)
    : mixer_(std::move(mixer)), converter_(format, mixer_->rate())
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    mixer_->streams_.push_back(this);
}

tb_mixer_stream::~tb_mixer_stream()
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    remove_from(mixer_->streams_, this);
}

bool tb_mixer_stream::write(const void* data, uint32_t bytes)
{
    converted_.clear();
    if (!converter_.write(data, bytes, converted_))
        return false;
    append(converted_);
    return true;
}

void tb_mixer_stream::finish()
{
    // The buffer is reused from call to call without the lock, as only the producer's thread
    // touches it.
    converted_.clear();
    converter_.finish(converted_);
    append(converted_);
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    // Must follow append, which clears the flag even when it is given no frames.
    finished_ = true;
}

// Leaves playing_ alone, so a stream that was playing goes on with the next sound written. The
// ring keeps its memory.
void tb_mixer_stream::reset(double seconds)
{
    converter_.reset();
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    read_ = filled_ = 0;
    played_ = 0;
    start_ = seconds;
    finished_ = false;
}

void tb_mixer_stream::append(const std::vector<int16_t>& frames)
{
    size_t count = frames.size() / 2;
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    finished_ = false;
    if (count == 0)
        return;
    size_t capacity = ring_.size() / 2;
    // The queued frames are copied to the start of the larger ring in playing order, hence read_ =
    // 0. On the first call the capacity is 0, but nothing is queued then, so the modulo is not
    // reached.
    if (filled_ + count > capacity) {
        // Grows seldom: it starts at a second of sound and doubles.
        size_t grown = std::max({capacity * 2, filled_ + count, size_t(mixer_->rate())});
        std::vector<int16_t> ring(grown * 2);
        for (size_t i = 0; i < filled_; ++i) {
            size_t at = (read_ + i) % capacity;
            ring[2 * i] = ring_[2 * at];
            ring[2 * i + 1] = ring_[2 * at + 1];
        }
        ring_.swap(ring);
        read_ = 0;
        capacity = grown;
    }
    // The first free frame: with capacity 8, read_ 6 and 4 frames queued in slots 6, 7, 0 and 1,
    // writing starts at slot 2.
    size_t at = (read_ + filled_) % capacity;
    for (size_t i = 0; i < count; ++i) {
        ring_[2 * at] = frames[2 * i];
        ring_[2 * at + 1] = frames[2 * i + 1];
        at = at + 1 == capacity ? 0 : at + 1;
    }
    filled_ += count;
}

void tb_mixer_stream::play()
{
    {
        std::lock_guard<std::mutex> hold(mixer_->lock_);
        playing_ = true;
    }
    mixer_->wake();
}

void tb_mixer_stream::pause()
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    playing_ = false;
}

bool tb_mixer_stream::is_playing() const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    return playing_;
}

double tb_mixer_stream::position() const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    return start_ + double(played_) / mixer_->rate();
}

bool tb_mixer_stream::heard(double& seconds) const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    if (mixer_->latency_ < 0 || !playing_)
        return false;
    const double rate = mixer_->rate();
    const double since_render = double(monotonic_ns() - mixer_->rendered_ns_) / 1e9;
    const double played = double(played_) / rate;
    // Time since the last render counts for one chunk at most, about 10.7 ms at 48000 Hz. With
    // start 10 s, 4800 frames played, latency 0.05 s and 4 ms since the render, the result is
    // 10.054 s.
    const double moved_on = std::clamp(since_render, 0.0, tb_mixer::chunk_frames / rate);
    // Before the first chunk is heard this is less than where the stream starts.
    seconds = start_ + played - mixer_->latency_ + moved_on;
    return true;
}

double tb_mixer_stream::queued() const
{
    size_t filled;
    {
        std::lock_guard<std::mutex> hold(mixer_->lock_);
        filled = filled_;
    }
    // The two parts count at different rates: the ring at the mixer's, the converter's held frames
    // at the source's.
    return double(filled) / mixer_->rate() + double(converter_.held_frames()) / format().rate;
}

bool tb_mixer_stream::is_drained() const
{
    std::lock_guard<std::mutex> hold(mixer_->lock_);
    // An empty ring alone may just mean that the producer is late, so the end must have been
    // announced too.
    return finished_ && filled_ == 0;
}

void tb_mixer_stream::mix(int32_t* sum, uint32_t frames)
{
    if (!playing_ || filled_ == 0)
        return;
    size_t capacity = ring_.size() / 2;
    // When less is queued than asked for, the rest of the chunk gets nothing from this stream and
    // played_ grows only by what was really added. playing_ stays set, so sound resumes once more
    // is written.
    size_t count = std::min<size_t>(frames, filled_);
    for (size_t i = 0; i < count; ++i) {
        sum[2 * i] += ring_[2 * read_];
        sum[2 * i + 1] += ring_[2 * read_ + 1];
        read_ = read_ + 1 == capacity ? 0 : read_ + 1;
    }
    filled_ -= count;
    played_ += count;
}
