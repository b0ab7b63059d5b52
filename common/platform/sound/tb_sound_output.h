// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the sound device's mixer goes: a sound card, or memory that tests read. Each output is a
// class of its own (tb_sound_output_<kind>) and a row of the table in tb_sound_output.cpp; the
// device opens the first row the settings choose that opens.
#include "platform/sound/tb_mixer.h"

#include <cstdint>
#include <memory>
#include <string>

struct tb_sound_device_settings {
    // Nonzero: the memory output at this rate, which plays only as far as it is read (tests).
    uint32_t offline_rate = 0;
};

class tb_sound_output {
public:
    tb_sound_output() = default;
    tb_sound_output(const tb_sound_output&) = delete;
    tb_sound_output& operator=(const tb_sound_output&) = delete;
    // Stops playing the mixer; once it returns, nothing of the output touches the mixer.
    virtual ~tb_sound_output() = default;

    // The rate the output plays at, which the mixer is made for before start.
    virtual uint32_t rate() const = 0;
    // Hands the output the mixer to play from now on.
    virtual void start(std::shared_ptr<tb_mixer> mixer) = 0;
    // A sound card's output is open now; an output without one never is.
    virtual bool is_open() = 0;
    // True when the mixer plays only as far as the output is read, not at a sound card's pace.
    virtual bool is_offline() const = 0;
};

// Opens the output the settings choose: DS_OK, DSERR_INVALIDPARAM for settings no output takes,
// or DSERR_NODRIVER when no output opens, and then why, in the sound system's words, when asked.
uint32_t tb_sound_output_open(const tb_sound_device_settings& settings, std::unique_ptr<tb_sound_output>& out,
                              std::string* why = nullptr);
