// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns compressed WAVE sample data (MS ADPCM, IMA ADPCM, A-law, mu-law, MPEG audio and whatever
// else the platform's decoders know by its format tag) into 16-bit PCM with the channel count and
// sample rate of the source, in one pass over the whole data.
#include <cstdint>
#include <memory>
#include <string>

class tb_audio_converter {
public:
    // format_record: the whole "fmt " chunk as the file stores it.
    explicit tb_audio_converter(const std::string& format_record);
    tb_audio_converter(const tb_audio_converter&) = delete;
    tb_audio_converter& operator=(const tb_audio_converter&) = delete;
    ~tb_audio_converter();

    // A decoder for the record's format is open.
    bool is_valid() const { return state_ != nullptr; }
    // Interleaved little-endian 16-bit samples of the whole data into pcm; false when the data
    // does not decode (nothing, or a damaged block) or the result would not fit a sound buffer.
    bool convert(const std::string& data, std::string& pcm);

    uint16_t channels() const { return channels_; }
    uint32_t rate() const { return rate_; }

private:
    struct state;
    std::unique_ptr<state> state_;
    uint16_t channels_ = 0;
    uint32_t rate_ = 0;
    uint16_t bits_ = 0;
};
