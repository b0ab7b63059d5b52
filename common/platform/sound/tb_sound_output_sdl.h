// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card's side of the mixer: SDL's audio output, open only while something may sound.
// SDL's audio thread wakes for every chunk it plays, silent or paused, so after a second in
// which the mixer played nothing the output is closed, and the next sound or stream that starts
// opens it again at the mixer's rate. An output whose device goes away (the sound server ends)
// notices within a watch period, says so in the log, and opens again as soon as it can while
// something plays; its return is logged too.
#include "platform/sound/tb_mixer.h"
#include "platform/sound/tb_sound_output.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

class tb_sound_output_sdl : public tb_sound_output {
public:
    // Opens the default output at about the preferred rate; is_valid tells whether it opened.
    // Then the mixer is made for the rate the output has (rate) and handed over by start.
    tb_sound_output_sdl(uint32_t preferred_rate, uint32_t chunk_frames);
    ~tb_sound_output_sdl() override;

    bool is_valid() const { return rate_ != 0; }
    // Why it did not open, in the sound system's words; empty when it opened.
    const std::string& error() const { return error_; }
    uint32_t rate() const override { return rate_; }
    // The mixer wakes the output from now on.
    void start(std::shared_ptr<tb_mixer> mixer) override;
    // It is, from start on, while anything plays or played in the last second.
    bool is_open() override;
    bool is_offline() const override { return false; }

private:
    static void fill(void* self, uint8_t* stream, int length);
    bool open_device(int flags, std::string* why = nullptr);
    void wake();
    void watch();
    void close_device();
    bool reopen();
    void check_device();

    std::shared_ptr<tb_mixer> mixer_;
    uint32_t rate_ = 0;
    std::string error_;
    uint32_t chunk_frames_ = 0;
    std::mutex lock_; // the device, opened and closed under it
    // Wakes the watcher from its rest while there is no device to watch: a sound started.
    std::condition_variable kick_;
    uint32_t device_ = 0;
    uint32_t latency_frames_ = 0; // the frames of the device's buffer
    bool quit_ = false;
    bool initialised_ = false;
    bool lost_ = false; // the device went away and has not come back yet
    // The audio thread's count of silent frames, and whether it told the watcher.
    std::atomic<uint32_t> silent_frames_{0};
    std::atomic<bool> idle_told_{false};
    std::binary_semaphore idle_{0};
    std::thread watcher_;
};
