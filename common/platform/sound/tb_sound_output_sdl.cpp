// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_output_sdl.h"

#include "core/tb_log.h"

#include <SDL.h>

#include <chrono>

namespace {
// How often the watcher looks whether the device is still there, and tries again to open one
// that went away.
constexpr auto watch_period = std::chrono::milliseconds(200);
} // namespace

tb_sound_output_sdl::tb_sound_output_sdl(uint32_t preferred_rate, uint32_t chunk_frames) : chunk_frames_(chunk_frames)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    initialised_ = true;
    rate_ = preferred_rate;
    if (!open_device(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, &error_))
        rate_ = 0;
}

tb_sound_output_sdl::~tb_sound_output_sdl()
{
    if (watcher_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            quit_ = true;
        }
        kick_.notify_one();
        idle_.release();
        watcher_.join();
    }
    if (device_)
        SDL_CloseAudioDevice(device_); // waits for the audio thread
    // Sounds may outlive the output; they play nowhere now, and their movies keep to the clock.
    if (mixer_) {
        mixer_->set_wake(nullptr);
        mixer_->clear_output_latency();
    }
    if (initialised_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Opens paused; a rate the output may choose must stay within what the mixer takes.
bool tb_sound_output_sdl::open_device(int flags, std::string* why)
{
    SDL_AudioSpec want{};
    want.freq = int(rate_);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = uint16_t(chunk_frames_);
    want.callback = fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, flags);
    if (!device_ && why)
        *why = SDL_GetError();
    if (device_ && (have.freq < int(tb_pcm_format::min_rate) || have.freq > int(tb_pcm_format::max_rate))) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (why)
            *why = "the output's rate of " + std::to_string(have.freq) + " Hz is beyond the mixer's";
    }
    if (!device_)
        return false;
    if (flags)
        rate_ = uint32_t(have.freq);
    // A chunk is heard after the one SDL hands the device and the one the device's buffer
    // holds, and after whatever SDL itself still queues.
    if (mixer_ && rate_) {
        const double queued = double(SDL_GetQueuedAudioSize(device_)) / 4;
        mixer_->set_output_latency((queued + 2.0 * have.samples) / rate_);
    }
    latency_frames_ = have.samples;
    return true;
}

void tb_sound_output_sdl::close_device()
{
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_->clear_output_latency();
}

void tb_sound_output_sdl::start(std::shared_ptr<tb_mixer> mixer)
{
    mixer_ = std::move(mixer);
    mixer_->set_wake([this] { wake(); });
    watcher_ = std::thread([this] { watch(); });
    std::lock_guard<std::mutex> hold(lock_);
    if (device_) {
        mixer_->set_output_latency(2.0 * latency_frames_ / rate_);
        SDL_PauseAudioDevice(device_, 0);
    }
}

bool tb_sound_output_sdl::is_open()
{
    std::lock_guard<std::mutex> hold(lock_);
    return device_ != 0;
}

void tb_sound_output_sdl::fill(void* self, uint8_t* stream, int length)
{
    auto& out = *static_cast<tb_sound_output_sdl*>(self);
    const uint32_t frames = uint32_t(length) / 4;
    if (out.mixer_->render(reinterpret_cast<int16_t*>(stream), frames)) {
        out.silent_frames_ = 0;
        return;
    }
    if (out.silent_frames_.fetch_add(frames) + frames >= out.rate_ && !out.idle_told_.exchange(true))
        out.idle_.release();
}

// Opens the output again at the mixer's rate, under the lock; a device that had gone away is
// logged as back.
bool tb_sound_output_sdl::reopen()
{
    silent_frames_ = 0;
    idle_told_ = false;
    if (!open_device(0)) {
        // The sound system may still hold on to the server that went away: it starts anew.
        if (!lost_)
            return false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !open_device(0))
            return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    if (lost_)
        log_flow("The sound output has its device again");
    lost_ = false;
    return true;
}

// A sound or a stream starts: the output opens again, at the mixer's rate, if it was closed.
void tb_sound_output_sdl::wake()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (device_ || quit_)
        return;
    reopen();
    kick_.notify_one();
}

// Under the lock: a device that SDL stopped by itself went away (the server ended). It is closed,
// and opened again by the watcher while something plays, or by the next sound that starts.
void tb_sound_output_sdl::check_device()
{
    if (device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        TB_LOG_WARNING("The sound output lost its device");
        close_device();
        lost_ = true;
    }
    if (!device_ && lost_ && !mixer_->is_idle())
        reopen();
}

// The watcher sleeps until the audio thread reports a silent second, or a watch period passes.
// A silent second closes the output, unless something started meanwhile, which ends the audio
// thread; every period it checks that the device is still there. With no device, and none to
// open again for a sound that plays, it rests until a sound starts, so that a still screen
// wakes nobody.
void tb_sound_output_sdl::watch()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            kick_.wait(hold, [this] { return quit_ || device_ || (lost_ && !mixer_->is_idle()); });
            if (quit_)
                return;
        }
        const bool told = idle_.try_acquire_for(watch_period);
        std::lock_guard<std::mutex> hold(lock_);
        if (quit_)
            return;
        check_device();
        if (!told)
            continue;
        if (device_ && mixer_->is_idle())
            close_device();
        silent_frames_ = 0;
        idle_told_ = false;
    }
}
