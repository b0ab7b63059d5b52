// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_output_sdl.h"

#include <SDL.h>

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
    if (closer_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            quit_ = true;
        }
        idle_.release();
        closer_.join();
    }
    if (mixer_)
        mixer_->set_wake(nullptr);
    if (device_)
        SDL_CloseAudioDevice(device_); // waits for the audio thread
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
    if (device_ && flags)
        rate_ = uint32_t(have.freq);
    return device_ != 0;
}

void tb_sound_output_sdl::start(std::shared_ptr<tb_mixer> mixer)
{
    mixer_ = std::move(mixer);
    mixer_->set_wake([this] { wake(); });
    closer_ = std::thread([this] { close_when_idle(); });
    std::lock_guard<std::mutex> hold(lock_);
    if (device_)
        SDL_PauseAudioDevice(device_, 0);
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

// A sound or a stream starts: the output opens again, at the mixer's rate, if it was closed.
void tb_sound_output_sdl::wake()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (device_ || quit_)
        return;
    silent_frames_ = 0;
    idle_told_ = false;
    if (open_device(0))
        SDL_PauseAudioDevice(device_, 0);
}

// The closer sleeps until the audio thread reports a silent second; then, unless something
// started meanwhile, it closes the output, which ends the audio thread.
void tb_sound_output_sdl::close_when_idle()
{
    for (;;) {
        idle_.acquire();
        std::lock_guard<std::mutex> hold(lock_);
        if (quit_)
            return;
        if (device_ && mixer_->is_idle()) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        silent_frames_ = 0;
        idle_told_ = false;
    }
}
