// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_sound_output.h"

#include <chrono>

using test_clock = std::chrono::steady_clock;

// Runs a mixer in real time on a worker thread and logs what it rendered and when. start launches
// run, stall and resume flip a flag that run obeys between chunks, and played and heard_at read
// the logs; lock_ guards the flags and both logs. start may be called only once, since assigning
// over a running std::thread ends the process.
double tb_test_monotonic_seconds()
{
    return std::chrono::duration<double>(test_clock::now().time_since_epoch()).count();
}

tb_test_sound_output::tb_test_sound_output(uint32_t rate, uint32_t chunk_frames, double latency)
    : rate_(rate), chunk_frames_(chunk_frames), latency_(latency)
{
}

tb_test_sound_output::~tb_test_sound_output()
{
    {
        // Set under the lock, so the change cannot fall between run's check of quit_ and its going
        // to sleep, where the wake-up would be missed.
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void tb_test_sound_output::start(std::shared_ptr<tb_mixer> mixer)
{
    mixer_ = std::move(mixer);
    mixer_->set_output_latency(latency_);
    thread_ = std::thread([this] { run(); });
}

void tb_test_sound_output::stall()
{
    std::lock_guard<std::mutex> hold(lock_);
    stalled_ = true;
}

void tb_test_sound_output::resume()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stalled_ = false;
    }
    changed_.notify_all();
}

std::vector<int16_t> tb_test_sound_output::played()
{
    std::lock_guard<std::mutex> hold(lock_);
    return played_;
}

// A frame is heard latency after the end of its chunk was rendered, less what follows it there.
double tb_test_sound_output::heard_at(size_t frame)
{
    std::lock_guard<std::mutex> hold(lock_);
    const size_t chunk = frame / chunk_frames_;
    if (chunk >= rendered_at_.size())
        return -1;
    // With 100-frame chunks at 1000 frames a second, frame 130 lies in chunk 1 with 70 frames left
    // to the chunk's end, so it is heard 0.07 s before that end.
    const double after = double((chunk + 1) * chunk_frames_ - frame) / rate_;
    return rendered_at_[chunk] + latency_ - after;
}

// One chunk per chunk's length of time; after a stall the pace starts anew from then.
void tb_test_sound_output::run()
{
    const auto period =
        std::chrono::duration_cast<test_clock::duration>(std::chrono::duration<double>(double(chunk_frames_) / rate_));
    std::vector<int16_t> chunk(size_t(chunk_frames_) * 2);
    auto next = test_clock::now();
    std::unique_lock<std::mutex> hold(lock_);
    while (!quit_) {
        if (stalled_) {
            changed_.wait(hold, [this] { return quit_ || !stalled_; });
            next = test_clock::now();
            continue;
        }
        // Rendering happens without the lock, so stall and played need not wait for the mixer.
        hold.unlock();
        mixer_->render(chunk.data(), chunk_frames_);
        const double now = tb_test_monotonic_seconds();
        hold.lock();
        rendered_at_.push_back(now);
        for (uint32_t i = 0; i < chunk_frames_; ++i)
            played_.push_back(chunk[2 * i]);
        // The deadline moves on from the last deadline, not from now, so rendering time does not
        // add up to drift.
        next += period;
        changed_.wait_until(hold, next, [this] { return quit_; });
    }
}
