// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movie streams in place of the platform's multimedia streams: a movie opened by path (read
// through the disk layer, so also from inside a disc image), its picture format, samples that
// write frames into a surface of the display's format, a synchronous update that returns when
// the next frame is due and in the surface (or after a quarter of a second without one), an
// asynchronous one that is started and then polled, seeking by time in units of 100 ns, the
// running and stopped states with the stream time, end of stream, and the sound track played in
// step with the pictures: a movie with sound times its pictures by what the sound output has
// really played; one without, or whose output gives no clock, by the monotonic clock. A movie
// ends, or starts again, once its last frame has been shown for its own duration and its sound
// has played to the last sample.
//
// One decoding thread per stream, started by the first seek or run, keeps the next frames ready
// and feeds the sound; it sleeps until a call gives it work (or, while the sound plays, until
// the sound needs more). Everything else happens on the caller's thread, inside these calls.
#include "platform/movie/tb_movie_convert.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Results of the stream calls, with the values the multimedia-stream headers give them.
constexpr uint32_t MS_S_PENDING = 0x00040001u;
constexpr uint32_t MS_S_NOUPDATE = 0x00040002u;
constexpr uint32_t MS_S_ENDOFSTREAM = 0x00040003u;
constexpr uint32_t MS_E_NOSTREAM = 0x80040403u;
constexpr uint32_t MS_E_BUSY = 0x80040406u;
constexpr uint32_t MS_E_NOTINIT = 0x80040407u;
constexpr uint32_t MS_E_NOTRUNNING = 0x8004040Au;
// No sound output for the movie's sound track.
constexpr uint32_t VFW_E_NO_AUDIO_HARDWARE = 0x80040256u;

// Update flag: start the update and return at once; poll it with completion_status.
constexpr uint32_t tb_movie_update_async = 1;

// The surface a sample writes into. It is locked for each frame, so a surface whose memory
// was given back and restored in between is written where it is now.
class tb_movie_target {
public:
    virtual ~tb_movie_target() = default;
    virtual bool lock(tb_pixels& out) = 0;
    virtual void unlock() = 0;
};

// Where a movie's sound goes: 16-bit signed interleaved samples at the movie's own rate, one
// or two channels. Called from the decoding thread (write, queued_frames, clear) and the
// caller's thread (set_paused, clear); implementations lock what they share.
class tb_movie_sound_output {
public:
    virtual ~tb_movie_sound_output() = default;
    virtual bool start(int rate, int channels) = 0;
    virtual void write(const int16_t* samples, size_t frames) = 0;
    // Sample frames written and not yet played.
    virtual size_t queued_frames() = 0;
    virtual void set_paused(bool paused) = 0;
    // Drops what was written and not yet played.
    virtual void clear() = 0;
    // The end of the sound: what is held back for converting is queued too.
    virtual void finish() {}
    // Frames of what was written since the last clear that the listener has heard by now, the
    // output's latency allowed for: the clock the pictures follow. False when there is no such
    // clock (an output that is closed, or plays only as far as it is read); the pictures then
    // keep to the monotonic clock.
    virtual bool heard_frames(double& frames)
    {
        (void)frames;
        return false;
    }
};

class tb_movie_stream;

// Tests: a clock that moves only when advanced. Streams made with one run on it (a paced update
// moves it to its frame's time at once), so which frame shows does not depend on the machine's
// speed. One clock may serve several streams; it must outlive them.
class tb_movie_test_clock {
public:
    // Starts where the monotonic clock stands now.
    tb_movie_test_clock();
    tb_movie_test_clock(const tb_movie_test_clock&) = delete;
    tb_movie_test_clock& operator=(const tb_movie_test_clock&) = delete;

    int64_t now_ns() const { return now_ns_; }
    void advance(int64_t nanoseconds) { now_ns_ += nanoseconds; }

private:
    std::atomic<int64_t> now_ns_;
};

// A sample bound to one surface; the movie's frames are written into it by its updates.
class tb_movie_sample {
public:
    ~tb_movie_sample();
    tb_movie_sample(const tb_movie_sample&) = delete;
    tb_movie_sample& operator=(const tb_movie_sample&) = delete;

    // flags 0: returns once the next frame is due and in the surface (S_OK), or
    // MS_S_ENDOFSTREAM, or MS_E_NOTRUNNING while the stream is stopped. It waits a quarter of a
    // second at most: MS_S_PENDING when the next frame is not due or not decoded by then (the
    // surface keeps the frame it has).
    // tb_movie_update_async: starts the update and returns S_OK, or MS_E_BUSY if one is pending.
    uint32_t update(uint32_t flags);
    // Never waits: S_OK once the pending update's frame is in the surface (or none is pending),
    // MS_S_PENDING while it is not due yet, MS_S_ENDOFSTREAM at the end.
    uint32_t completion_status();

private:
    friend class tb_movie_stream;
    tb_movie_sample(tb_movie_stream& stream, tb_movie_target& target);

    tb_movie_stream& stream_;
    tb_movie_target& target_;
    bool pending_ = false;
};

class tb_movie_stream {
public:
    // On the monotonic clock, or on a test clock when given one.
    explicit tb_movie_stream(tb_movie_test_clock* test_clock = nullptr);
    tb_movie_stream(const tb_movie_stream&) = delete;
    tb_movie_stream& operator=(const tb_movie_stream&) = delete;
    ~tb_movie_stream();

    // Opens the movie at a native path, which may run through a disc image (see tb_disk_file);
    // sound may be null (then the movie plays silently, as it also does when the output does not
    // start). S_OK or E_FAIL; a stream opens once.
    uint32_t open(const std::string& path, tb_movie_sound_output* sound);
    // The picture size; MS_E_NOSTREAM for a movie without pictures.
    uint32_t video_format(int32_t& width, int32_t& height) const;
    bool has_sound() const;
    // Stream time of the end, in 100 ns.
    int64_t duration() const;
    // Units per second of the movie's own picture clock (a QuickTime track's time scale).
    int64_t time_scale() const;

    std::unique_ptr<tb_movie_sample> create_sample(tb_movie_target& target, uint32_t& result);

    uint32_t set_running(bool running);
    bool is_running() const;
    // The stream time in 100 ns: where a stopped stream stands, or where a running one is now.
    int64_t time() const;
    // Moves to the time; the next update shows the frame that is on screen at that time.
    uint32_t seek(int64_t time);

private:
    friend class tb_movie_sample;
    struct decoder;

    uint32_t update_now(tb_movie_target& target);
    uint32_t poll(tb_movie_target& target);

    tb_movie_test_clock* test_clock_;
    std::unique_ptr<decoder> d_;
};
