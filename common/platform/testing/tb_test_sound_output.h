// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound card for tests: it plays the mixer on a thread of its own at the pace of its rate,
// with a latency of its own, and it can stall (as a sound server that was stopped) and go on.
// It keeps everything it played and when, so a test knows when each frame was heard.
#include "platform/sound/tb_sound_output.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class tb_test_sound_output : public tb_sound_output {
public:
    // Chunks of chunk_frames at the rate; each is heard latency seconds after it was rendered.
    tb_test_sound_output(uint32_t rate, uint32_t chunk_frames, double latency);
    ~tb_test_sound_output() override;

    uint32_t rate() const override { return rate_; }
    // Tells the mixer the latency and starts playing it.
    void start(std::shared_ptr<tb_mixer> mixer) override;
    bool is_open() override { return true; }
    bool is_offline() const override { return false; }

    // Stops playing, as a sound server that hangs; nothing is lost.
    void stall();
    // Plays on from where it stopped.
    void resume();

    // The left channel of everything played so far.
    std::vector<int16_t> played();
    // Seconds on the monotonic clock at which the played frame was heard; negative for a frame
    // not played yet.
    double heard_at(size_t frame);

private:
    void run();

    const uint32_t rate_;
    const uint32_t chunk_frames_;
    const double latency_;
    std::shared_ptr<tb_mixer> mixer_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool stalled_ = false;
    bool quit_ = false;
    std::vector<int16_t> played_;
    std::vector<double> rendered_at_; // per chunk, monotonic seconds
    std::thread thread_;
};

// Seconds on the monotonic clock, the clock heard_at answers in.
double tb_test_monotonic_seconds();
