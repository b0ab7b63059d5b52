#pragma once
// Turns PCM of any supported format into the mixer's: 16-bit stereo at the device's rate, with
// SDL's converter. Sound goes through in pieces with some source frames of context on each side
// that are converted and then dropped, so pieces join exactly and an output frame j always stands
// at source time j * from.rate / to_rate. A whole sound is converted as a loop: the context before
// its start is its end, so it wraps without a seam.
#include "tb_pcm_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_AudioCVT;

class tb_sound_converter {
public:
    tb_sound_converter(const tb_pcm_format& from, uint32_t to_rate);
    ~tb_sound_converter();
    tb_sound_converter(const tb_sound_converter&) = delete;
    tb_sound_converter& operator=(const tb_sound_converter&) = delete;

    bool is_valid() const { return valid_; }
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
    bool convert_piece(const uint8_t* in, uint32_t frames, uint64_t skip, uint64_t count, std::vector<int16_t>& out);
    void fill_silence(std::string& bytes, uint32_t frames) const;

    tb_pcm_format from_;
    uint32_t to_rate_;
    bool valid_ = false;
    std::unique_ptr<SDL_AudioCVT> cvt_;
    uint32_t block_ = 1;
    // Source frames per step at which source and output frames line up exactly.
    uint32_t step_ = 1;
    uint32_t context_ = 0;
    uint32_t piece_ = 1;
    std::vector<uint8_t> work_;
    std::string input_;
    std::string pending_;
};
