// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output without a sound card: the mixer plays exactly as far as its samples are read, so a
// test hears what a sound card would have played, sample for sample, at the pace it chooses.
#include "platform/sound/tb_sound_output.h"

#include <cstdint>
#include <memory>
#include <vector>

class tb_sound_output_memory : public tb_sound_output {
public:
    explicit tb_sound_output_memory(uint32_t rate) : rate_(rate) {}

    uint32_t rate() const override { return rate_; }
    void start(std::shared_ptr<tb_mixer> mixer) override { mixer_ = std::move(mixer); }
    bool is_open() override { return false; }
    bool is_offline() const override { return true; }

    // What the mixer plays next, frames long: 16-bit samples, left and right in turn. Silence
    // before start.
    std::vector<int16_t> render(uint32_t frames);

private:
    uint32_t rate_;
    std::shared_ptr<tb_mixer> mixer_;
};
