// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_device.h"

#include <algorithm>

namespace {

// Offers a buffer-style sound interface on top of a mixer. Creating a device opens an output,
// makes a mixer at that output's rate and starts the output on it; the device then hands out
// buffers and streams on that mixer. Device and buffers share one state record with the mixer, the
// cooperative level and the primary format. A secondary buffer wraps a mixer sound, while the
// primary has none, and a null sound_ is how the methods tell them apart. Sample data is changed
// by lock, write, unlock, and unlock commits it to the mixer sound.
tb_pcm_format pcm_format(const tb_wave_format& format)
{
    tb_pcm_format pcm;
    pcm.rate = format.samples_per_sec;
    pcm.channels = format.channels;
    pcm.bits = format.bits_per_sample;
    return pcm;
}

// An unsupported format and a supported one with inconsistent sizes give different errors. For
// 22050 Hz, 16-bit stereo the record must say 4 bytes per block and 88200 bytes per second.
uint32_t check_format(const tb_wave_format& format)
{
    tb_pcm_format pcm = pcm_format(format);
    if (format.format_tag != WAVE_FORMAT_PCM || !pcm.is_supported())
        return DSERR_BADFORMAT;
    if (format.block_align != pcm.block_align() || format.avg_bytes_per_sec != pcm.bytes_per_second())
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

} // namespace

tb_wave_format wave_format_of(const tb_pcm_format& pcm)
{
    tb_wave_format format;
    format.format_tag = WAVE_FORMAT_PCM;
    format.channels = pcm.channels;
    format.samples_per_sec = pcm.rate;
    format.bits_per_sample = pcm.bits;
    format.block_align = uint16_t(pcm.block_align());
    format.avg_bytes_per_sec = pcm.bytes_per_second();
    return format;
}

uint32_t tb_sound_device_create(std::unique_ptr<tb_sound_device>& out, const tb_sound_device_settings& settings,
                                std::string* why)
{
    out.reset();
    std::unique_ptr<tb_sound_output> output;
    if (uint32_t result = tb_sound_output_open(settings, output, why); result != DS_OK)
        return result;
    // The output does not play yet, so the mixer can be made for the rate it really has first.
    auto state = std::make_shared<tb_sound_device_state>();
    state->mixer = std::make_shared<tb_mixer>(output->rate());
    output->start(state->mixer);
    // The constructor is private, so make_unique could not call it; this function is a friend.
    out.reset(new tb_sound_device(std::move(state), std::move(output)));
    return DS_OK;
}

// Members are destroyed in reverse order of declaration, so output_ goes before state_. Keep that
// order in the class.
tb_sound_device::tb_sound_device(std::shared_ptr<tb_sound_device_state> state, std::unique_ptr<tb_sound_output> output)
    : state_(std::move(state)), output_(std::move(output))
{
}

// The output goes first and waits for the audio thread; the buffers may live on, playing nowhere.
tb_sound_device::~tb_sound_device() = default;

uint32_t tb_sound_device::set_cooperative_level(void*, uint32_t level)
{
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    // The level starts at 0, below all accepted values, so set_format() is refused until a call
    // here raises it to DSSCL_PRIORITY or more.
    state_->level = level;
    return DS_OK;
}

uint32_t tb_sound_device::create_sound_buffer(const tb_sound_buffer_desc& desc, std::unique_ptr<tb_sound_buffer>& out)
{
    out.reset();
    // The two record sizes the original platform knew.
    if (desc.size != 36 && desc.size != 20)
        return DSERR_INVALIDPARAM;
    if (desc.flags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer has no samples of its own, so a size or format here is an error; its
        // format is set later through set_format().
        if (desc.buffer_bytes != 0 || desc.format)
            return DSERR_INVALIDPARAM;
        out.reset(new tb_sound_buffer(state_, nullptr));
        return DS_OK;
    }
    if (!desc.format)
        return DSERR_INVALIDPARAM;
    if (uint32_t result = check_format(*desc.format); result != DS_OK)
        return result;
    if (desc.buffer_bytes < DSBSIZE_MIN || desc.buffer_bytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    auto sound = std::make_unique<tb_mixer_sound>(state_->mixer, pcm_format(*desc.format), desc.buffer_bytes);
    out.reset(new tb_sound_buffer(state_, std::move(sound)));
    return DS_OK;
}

uint32_t tb_sound_device::duplicate_sound_buffer(tb_sound_buffer& original, std::unique_ptr<tb_sound_buffer>& out)
{
    out.reset();
    // The primary buffer has no sound to copy.
    if (!original.sound_)
        return DSERR_INVALIDCALL;
    if (original.sound_->is_lost())
        return DSERR_BUFFERLOST;
    out.reset(new tb_sound_buffer(state_, std::make_unique<tb_mixer_sound>(*original.sound_)));
    return DS_OK;
}

uint32_t tb_sound_device::create_sound_stream(const tb_pcm_format& format, std::unique_ptr<tb_mixer_stream>& out)
{
    out.reset();
    if (!format.is_supported())
        return DSERR_BADFORMAT;
    out = std::make_unique<tb_mixer_stream>(state_->mixer, format);
    return out->is_valid() ? DS_OK : DSERR_GENERIC;
}

tb_sound_buffer::tb_sound_buffer(std::shared_ptr<tb_sound_device_state> state, std::unique_ptr<tb_mixer_sound> sound)
    : state_(std::move(state)), sound_(std::move(sound))
{
}

tb_sound_buffer::~tb_sound_buffer() = default;

// A lost buffer is reported in the status bits, not as an error, so callers must look at the bits
// even on DS_OK.
uint32_t tb_sound_buffer::get_status(uint32_t& status)
{
    status = 0;
    if (!sound_) {
        // The primary buffer mixes for as long as the device is open.
        status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    if (sound_->is_lost())
        status |= DSBSTATUS_BUFFERLOST;
    if (sound_->is_playing())
        status |= DSBSTATUS_PLAYING | (sound_->is_looping() ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

// The priority is ignored. On the primary buffer this succeeds and does nothing, as that buffer
// always reports itself playing.
uint32_t tb_sound_buffer::play(uint32_t reserved, uint32_t, uint32_t flags)
{
    if (reserved != 0)
        return DSERR_INVALIDPARAM;
    if (!sound_)
        return DS_OK;
    if (sound_->is_lost())
        return DSERR_BUFFERLOST;
    sound_->play((flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
}

uint32_t tb_sound_buffer::stop()
{
    if (sound_)
        sound_->stop();
    return DS_OK;
}

uint32_t tb_sound_buffer::get_current_position(uint32_t* play, uint32_t* write)
{
    if (!sound_)
        return DSERR_INVALIDCALL;
    if (sound_->is_lost())
        return DSERR_BUFFERLOST;
    uint32_t at = sound_->position();
    if (play)
        *play = at;
    if (write) {
        // One mixing chunk ahead of the play position, in the buffer's own bytes.
        const tb_pcm_format& format = sound_->format();
        // Converts mixer frames to source frames, then to bytes; dividing before block_align()
        // keeps the distance a whole number of frames. If a chunk were 512 frames at 48000, a
        // 22050 Hz, 16-bit stereo buffer would get 235 frames, or 940 bytes. The sum then wraps at
        // the buffer's end.
        uint64_t ahead = uint64_t(tb_mixer::chunk_frames) * format.rate / state_->mixer->rate() * format.block_align();
        *write = uint32_t((at + ahead) % sound_->size());
    }
    return DS_OK;
}

uint32_t tb_sound_buffer::set_current_position(uint32_t offset)
{
    if (!sound_)
        return DSERR_INVALIDCALL;
    if (sound_->is_lost())
        return DSERR_BUFFERLOST;
    return sound_->set_position(offset) ? DS_OK : DSERR_INVALIDPARAM;
}

// Gives out pointers straight into the sound's bytes, and allows one lock at a time. The outputs
// are cleared before the other checks, so a later failure leaves null parts and zero lengths.
uint32_t tb_sound_buffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                               uint32_t* bytes2, uint32_t flags)
{
    if (!part1 || !bytes1)
        return DSERR_INVALIDPARAM;
    *part1 = nullptr;
    *bytes1 = 0;
    if (part2)
        *part2 = nullptr;
    if (bytes2)
        *bytes2 = 0;
    if (!sound_)
        return DSERR_PRIOLEVELNEEDED;
    if (sound_->is_lost())
        return DSERR_BUFFERLOST;
    if (locked_)
        return DSERR_INVALIDCALL;
    uint32_t size = sound_->size();
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
        // Only the offset is replaced; the length stays the caller's.
        get_current_position(nullptr, &offset);
    }
    // Checked after the flags have had their say, so it covers the final offset and length. A
    // region may wrap but not exceed the buffer.
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    // With size 1000, offset 900 and 300 bytes, the first part is 100 bytes at 900 and the second
    // 200 bytes at 0.
    uint32_t first = std::min(bytes, size - offset);
    // A wrapping region needs somewhere to put the second part; refusing here leaves the buffer
    // unlocked.
    if (first < bytes && (!part2 || !bytes2))
        return DSERR_INVALIDPARAM;
    char* data = sound_->bytes().data();
    *part1 = data + offset;
    *bytes1 = first;
    if (first < bytes) {
        *part2 = data;
        *bytes2 = bytes - first;
    }
    // Kept both as the locked mark and as the pointer unlock() must be given back.
    locked_ = *part1;
    return DS_OK;
}

uint32_t tb_sound_buffer::unlock(void* part1, uint32_t, void*, uint32_t)
{
    // Only the first pointer is compared; the lengths and the second part are ignored.
    if (!sound_ || !locked_ || part1 != locked_)
        return DSERR_INVALIDPARAM;
    // Cleared before the commit, so the buffer can be locked again even if the commit fails.
    locked_ = nullptr;
    return sound_->commit() ? DS_OK : DSERR_OUTOFMEMORY;
}

uint32_t tb_sound_buffer::restore()
{
    if (sound_)
        sound_->restore();
    return DS_OK;
}

uint32_t tb_sound_buffer::get_format(tb_wave_format& format)
{
    if (!sound_) {
        // Until set_format() succeeds this is the default record: the PCM tag with zero in the
        // other fields.
        format = state_->primary_format;
        return DS_OK;
    }
    format = wave_format_of(sound_->format());
    return DS_OK;
}

uint32_t tb_sound_buffer::get_size(uint32_t& bytes)
{
    bytes = 0;
    if (!sound_)
        return DSERR_INVALIDCALL;
    bytes = sound_->size();
    return DS_OK;
}

// Only records the format for get_format() to return. The level is checked before the format, and
// a refused call leaves the earlier format in place.
uint32_t tb_sound_buffer::set_format(const tb_wave_format& format)
{
    if (sound_)
        return DSERR_INVALIDCALL;
    if (state_->level < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (uint32_t result = check_format(format); result != DS_OK)
        return result;
    state_->primary_format = format;
    return DS_OK;
}
