// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound device the sound server is written against, over our mixer and a sound output:
// a cooperative level, a primary buffer whose format may be set, static secondary buffers in any
// supported PCM format with lock and unlock, play (once or looping), stop, a play position in the
// buffer's own bytes, status, restore, and duplicates that share sample memory. Calls return the
// result codes of tb_result_codes.h. Buffers keep what they need of the device alive, so the order
// in which device and buffers go does not matter.
#include "core/tb_result_codes.h"
#include "platform/sound/tb_mixer.h"
#include "platform/sound/tb_sound_output.h"

#include <cstdint>
#include <memory>

constexpr uint32_t DSSCL_NORMAL = 1;
constexpr uint32_t DSSCL_PRIORITY = 2;
constexpr uint32_t DSSCL_EXCLUSIVE = 3;
constexpr uint32_t DSSCL_WRITEPRIMARY = 4;

constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr uint32_t DSBCAPS_STATIC = 0x2;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

constexpr uint32_t DSBPLAY_LOOPING = 0x1;
constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;
constexpr uint32_t DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x2;
constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The format record of a buffer.
struct tb_wave_format {
    uint16_t format_tag = WAVE_FORMAT_PCM;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t avg_bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
    uint16_t extra_size = 0;
};

// The PCM format record with its derived sizes filled in.
tb_wave_format wave_format_of(const tb_pcm_format& format);

// The description a buffer is created from; size is the record's size on the original platform.
struct tb_sound_buffer_desc {
    uint32_t size = 36;
    uint32_t flags = 0;
    uint32_t buffer_bytes = 0;
    const tb_wave_format* format = nullptr;
};

// What the device and its buffers share.
struct tb_sound_device_state {
    std::shared_ptr<tb_mixer> mixer;
    uint32_t level = 0;
    tb_wave_format primary_format;
};

class tb_sound_buffer {
public:
    tb_sound_buffer(const tb_sound_buffer&) = delete;
    tb_sound_buffer& operator=(const tb_sound_buffer&) = delete;
    ~tb_sound_buffer();

    uint32_t get_status(uint32_t& status);
    uint32_t play(uint32_t reserved, uint32_t priority, uint32_t flags);
    uint32_t stop();
    // Either pointer may be null. The write position is where a change would be heard first.
    uint32_t get_current_position(uint32_t* play, uint32_t* write);
    uint32_t set_current_position(uint32_t offset);
    // A region of the buffer's bytes, in two parts where it wraps round the end.
    uint32_t lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
                  uint32_t flags);
    // Converts the buffer for the mixer; the parts must be those the lock gave.
    uint32_t unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
    uint32_t restore();
    uint32_t get_format(tb_wave_format& format);
    // The buffer's length in bytes.
    uint32_t get_size(uint32_t& bytes);
    // Primary buffer only; the mixer keeps its own output format whatever is set here.
    uint32_t set_format(const tb_wave_format& format);

private:
    friend class tb_sound_device;
    tb_sound_buffer(std::shared_ptr<tb_sound_device_state> state, std::unique_ptr<tb_mixer_sound> sound);

    std::shared_ptr<tb_sound_device_state> state_;
    std::unique_ptr<tb_mixer_sound> sound_; // null for the primary buffer
    void* locked_ = nullptr;
};

class tb_sound_device {
public:
    tb_sound_device(const tb_sound_device&) = delete;
    tb_sound_device& operator=(const tb_sound_device&) = delete;
    ~tb_sound_device();

    // The window is not needed here: the interface pauses the sounds when it loses the focus.
    uint32_t set_cooperative_level(void* window, uint32_t level);
    uint32_t create_sound_buffer(const tb_sound_buffer_desc& desc, std::unique_ptr<tb_sound_buffer>& out);
    uint32_t duplicate_sound_buffer(tb_sound_buffer& original, std::unique_ptr<tb_sound_buffer>& out);
    // A streaming voice on the same mixer (a movie's sound track).
    uint32_t create_sound_stream(const tb_pcm_format& format, std::unique_ptr<tb_mixer_stream>& out);

    tb_mixer& mixer() { return *state_->mixer; }
    std::shared_ptr<tb_mixer> shared_mixer() { return state_->mixer; }
    // What the mixer plays through.
    tb_sound_output& output() { return *output_; }
    // True when the mixer plays only as far as the output is read (the memory output of tests).
    bool is_offline() const { return output_->is_offline(); }
    // The sound card's output is open now (SDL's closes after a silent second).
    bool is_output_open() const { return output_->is_open(); }

private:
    friend uint32_t tb_sound_device_create(std::unique_ptr<tb_sound_device>& out,
                                           const tb_sound_device_settings& settings, std::string* why);
    tb_sound_device(std::shared_ptr<tb_sound_device_state> state, std::unique_ptr<tb_sound_output> output);

    std::shared_ptr<tb_sound_device_state> state_;
    std::unique_ptr<tb_sound_output> output_;
};

// Opens the output the settings choose (the sound card's by default); DSERR_NODRIVER when there
// is none (and then why, in the sound system's words, when asked), DSERR_INVALIDPARAM for an
// offline rate the mixer cannot take.
uint32_t tb_sound_device_create(std::unique_ptr<tb_sound_device>& out, const tb_sound_device_settings& settings = {},
                                std::string* why = nullptr);
