// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A movie's sound track on our mixer: the movie stream's sound output, played through a
// streaming voice that converts the movie's own rate and channels to the mixer's.
#include "platform/movie/tb_movie_stream.h"
#include "platform/sound/tb_mixer.h"

#include <memory>

class tb_mixer_movie_sound : public tb_movie_sound_output {
public:
    explicit tb_mixer_movie_sound(std::shared_ptr<tb_mixer> mixer);

    bool start(int rate, int channels) override;
    void write(const int16_t* samples, size_t frames) override;
    size_t queued_frames() override;
    void set_paused(bool paused) override;
    void clear() override;
    void finish() override;
    bool heard_frames(double& frames) override;

    // The voice, once started: its position is the time of the sound heard so far.
    tb_mixer_stream* stream() const { return stream_.get(); }

private:
    std::shared_ptr<tb_mixer> mixer_;
    std::unique_ptr<tb_mixer_stream> stream_;
    bool paused_ = false;
};
