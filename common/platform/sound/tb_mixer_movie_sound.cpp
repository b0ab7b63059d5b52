// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_mixer_movie_sound.h"

#include <cmath>

// Plays a movie's 16-bit sound through a streaming voice on a shared mixer. A successful start()
// builds a new voice for the movie's format, and the other calls pass on to it. Before the first
// one there is no voice: written sound is dropped, the queue counts as empty and heard_frames()
// returns false.
tb_mixer_movie_sound::tb_mixer_movie_sound(std::shared_ptr<tb_mixer> mixer) : mixer_(std::move(mixer)) {}

bool tb_mixer_movie_sound::start(int rate, int channels)
{
    tb_pcm_format format;
    // A rate or channel count out of range becomes 0, which is_supported() refuses, so a negative
    // value never wraps into a large unsigned one.
    format.rate = rate > 0 ? uint32_t(rate) : 0;
    format.channels = uint16_t(channels > 0 && channels <= 2 ? channels : 0);
    format.bits = 16;
    if (!format.is_supported())
        return false;
    stream_ = std::make_unique<tb_mixer_stream>(mixer_, format);
    if (!stream_->is_valid()) {
        stream_.reset();
        return false;
    }
    // Sets the new voice playing, or keeps it paused if set_paused(true) came before start().
    set_paused(paused_);
    return true;
}

void tb_mixer_movie_sound::write(const int16_t* samples, size_t frames)
{
    if (stream_)
        stream_->write(samples, uint32_t(frames * stream_->format().block_align()));
}

size_t tb_mixer_movie_sound::queued_frames()
{
    return stream_ ? size_t(std::lround(stream_->queued() * stream_->format().rate)) : 0;
}

void tb_mixer_movie_sound::set_paused(bool paused)
{
    paused_ = paused;
    if (!stream_)
        return;
    if (paused)
        stream_->pause();
    else
        stream_->play();
}

void tb_mixer_movie_sound::clear()
{
    if (stream_)
        stream_->reset(0);
}

void tb_mixer_movie_sound::finish()
{
    if (stream_)
        stream_->finish();
}

bool tb_mixer_movie_sound::heard_frames(double& frames)
{
    double seconds = 0;
    if (!stream_ || !stream_->heard(seconds))
        return false;
    frames = seconds * stream_->format().rate;
    return true;
}
