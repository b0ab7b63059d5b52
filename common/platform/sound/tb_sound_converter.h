// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns PCM of any supported format into the mixer's: 16-bit stereo at the device's rate, with
// FFmpeg's resampler. Output frame j always stands at source time j * from.rate / to_rate, so
// positions map exactly. A whole sound is converted as a loop: the frames before its start are
// its end and those after its end are its start, so it wraps without a seam.
#include "platform/sound/tb_pcm_format.h"

#include <cstdint>
#include <string>
#include <vector>

struct SwrContext;

class tb_sound_converter {
public:
    tb_sound_converter(const tb_pcm_format& from, uint32_t to_rate);
    tb_sound_converter(const tb_sound_converter&) = delete;
    tb_sound_converter& operator=(const tb_sound_converter&) = delete;
    ~tb_sound_converter();

    bool is_valid() const { return resampler_ != nullptr; }
    const tb_pcm_format& from() const { return from_; }
    uint32_t to_rate() const { return to_rate_; }

    // A whole sound (a trailing partial frame is ignored); out becomes output_frames(frames) stereo
    // frames.
    bool convert_loop(const std::string& bytes, std::vector<int16_t>& out);

    // Streaming: appends to out what can be converted of the sound written so far; the last few
    // frames wait for the sound after them. Bytes are taken in whole frames.
    bool write(const void* data, size_t bytes, std::vector<int16_t>& out);
    // Appends the frames still held back, with silence after the end, and starts over.
    bool finish(std::vector<int16_t>& out);
    // Forgets whatever was written.
    void reset();
    // Source frames written but not converted yet.
    uint32_t held_frames() const;

    // Output frames that frames source frames make: frames * to_rate / from_rate, rounded up.
    static uint64_t output_frames(uint64_t frames, uint32_t from_rate, uint32_t to_rate);

private:
    // Converts frames source frames (none: flush), appending to out, dropping the first
    // skip_ output frames and any beyond limit_ in total.
    bool convert(const uint8_t* in, uint32_t frames, std::vector<int16_t>& out);

    tb_pcm_format from_;
    uint32_t to_rate_;
    SwrContext* resampler_ = nullptr;
    uint32_t block_ = 1;
    // Source frames per step at which source and output frames line up exactly.
    uint32_t step_ = 1;
    uint32_t context_ = 0;
    uint64_t skip_ = 0;
    uint64_t limit_ = UINT64_MAX;
    uint64_t emitted_ = 0;
    std::vector<int16_t> work_;
    std::string input_;
};
