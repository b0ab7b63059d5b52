// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tb_sfx_server_dsound.h"

#include "core/tb_log.h"
#include "core/tb_result_names.h"
#include "files/tb_file.h"
#include "platform/sound/tb_mixer_movie_sound.h"
#include "sound/tb_res_sound.h"

#include <algorithm>
#include <cstring>

namespace {
// Plays WAVE files through one sound device: the server opens the device and hands out clips, and
// a clip gets its buffer when it is loaded. play goes through load, which either duplicates the
// master's buffer or reads, decodes and copies the file. Clips of one sound form a flat group, one
// master with a list of clones; clone, leave_master and the clip's destructor keep both directions
// of those links in step. A clip holds its file and server without owning them, so both must
// outlast its use of them.
const char* const server_name = "tb_sfx_server_dsound";
const char* const clip_name = "tb_avclip_sfx_dsound";

// Static buffer, volume control, accurate play position.
const uint32_t clip_buffer_flags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;

std::string failed(const char* who, const char* call, uint32_t result)
{
    return std::string(who) + ", " + call + ", " + ds_result_name(result);
}

void warn(const char* call, uint32_t result)
{
    TB_LOG_WARNING(failed(clip_name, call, result));
}

tb_wave_format pcm_format(uint16_t channels, uint32_t rate, uint16_t bits)
{
    tb_pcm_format pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.bits = bits;
    return wave_format_of(pcm);
}
} // namespace

tb_sfx_server_dsound::tb_sfx_server_dsound(void* window, const tb_sound_device_settings& settings)
{
    uint32_t result = tb_sound_device_create(ds_, settings, &failure_reason_);
    if (result != DS_OK) {
        TB_LOG_ERROR(failed(server_name, "DirectSoundCreate", result));
        if (failure_reason_.empty())
            failure_reason_ = ds_result_name(result);
        return;
    }
    result = ds_->set_cooperative_level(window, DSSCL_PRIORITY);
    if (result != DS_OK) {
        TB_LOG_ERROR(failed(server_name, "ds->SetCooperativeLevel", result));
        failure_reason_ = ds_result_name(result);
        return;
    }
    // The primary buffer object lives only to the end of this constructor. Failing to get it costs
    // a warning, and the server still becomes valid.
    tb_sound_buffer_desc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER;
    std::unique_ptr<tb_sound_buffer> primary;
    result = ds_->create_sound_buffer(desc, primary);
    if (result == DS_OK)
        (void)primary->set_format(pcm_format(2, 22050, 16));
    else
        TB_LOG_WARNING(failed(server_name, "ds->CreateSoundBuffer", result));
    valid_ = true;
}

tb_sfx_server_dsound::~tb_sfx_server_dsound()
{
    // Must come before the device goes: a clip still listed is stopped here, which uses its
    // buffer. The base destructor runs only after ds_ is destroyed.
    release_clips();
    ds_.reset();
}

std::unique_ptr<tb_avclip_sfx> tb_sfx_server_dsound::create_clip(tb_file* file)
{
    return std::make_unique<tb_avclip_sfx_dsound>(*this, file);
}

std::unique_ptr<tb_movie_sound_output> tb_sfx_server_dsound::create_movie_sound()
{
    if (!ds_)
        return nullptr;
    return std::make_unique<tb_mixer_movie_sound>(ds_->shared_mixer());
}

tb_avclip_sfx_dsound::tb_avclip_sfx_dsound(tb_sfx_server_dsound& server, tb_file* file)
    : tb_avclip_sfx(server), file_(file), dsound_(server)
{
}

tb_avclip_sfx_dsound::~tb_avclip_sfx_dsound()
{
    if (master_) {
        auto& siblings = master_->clones_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (!clones_.empty()) {
        // If A has the clones B, C and D, B becomes a master, C and D point to B, and B lists
        // both. B's own list was empty until now, because clone hangs new clips on the master and
        // not on a clone.
        tb_avclip_sfx_dsound* heir = clones_.front();
        heir->master_ = nullptr;
        for (size_t i = 1; i < clones_.size(); ++i) {
            clones_[i]->master_ = heir;
            heir->clones_.push_back(clones_[i]);
        }
    }
    buffer_.reset();
}

std::unique_ptr<tb_avclip_sfx> tb_avclip_sfx_dsound::clone()
{
    // A clone of a clone joins the first master, which keeps the group one level deep.
    tb_avclip_sfx_dsound* master = master_ ? master_ : this;
    auto copy = std::make_unique<tb_avclip_sfx_dsound>(dsound_, file_);
    copy->master_ = master;
    master->clones_.push_back(copy.get());
    return copy;
}

// Needs a buffer. A status query that fails counts as lost, so the clip is loaded again.
bool tb_avclip_sfx_dsound::is_lost()
{
    uint32_t status = 0;
    return buffer_->get_status(status) != DS_OK || (status & DSBSTATUS_BUFFERLOST);
}

bool tb_avclip_sfx_dsound::is_loaded()
{
    return buffer_ && !is_lost() && loaded_;
}

bool tb_avclip_sfx_dsound::is_playing()
{
    if (!is_loaded())
        return false;
    uint32_t status = 0;
    return buffer_->get_status(status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

bool tb_avclip_sfx_dsound::load()
{
    if (is_loaded())
        return true;
    loaded_ = false;
    if (master_) {
        // The master must hold the sound before it can be duplicated, so playing a clone may load
        // its master too. If that fails, the clone stays linked and a later play tries again.
        if (!master_->load())
            return false;
        if (load_from_master()) {
            file_->drop_cache();
            loaded_ = true;
            return true;
        }
        // Duplicating failed: the clip becomes independent and reads the file into a buffer of its
        // own.
        leave_master();
    }
    if (!load_from_file())
        return false;
    file_->drop_cache();
    loaded_ = true;
    return true;
}

bool tb_avclip_sfx_dsound::load_from_master()
{
    // A duplicate that was lost shares nothing any more: it is made again from the master.
    if (buffer_ && is_lost())
        buffer_.reset();
    if (!buffer_ && dsound_.DS()->duplicate_sound_buffer(*master_->buffer_, buffer_) != DS_OK)
        return false;
    // The duplicate plays the master's sound, so start times are in its bytes.
    bytes_per_second_ = master_->bytes_per_second_;
    return true;
}

void tb_avclip_sfx_dsound::leave_master()
{
    auto& siblings = master_->clones_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    master_ = nullptr;
}

bool tb_avclip_sfx_dsound::load_from_file()
{
    std::string bytes;
    if (!file_->Read(bytes, 0, -1)) {
        if (file_->take_failure_report())
            TB_LOG_WARNING(std::string(clip_name) + ", file.Read, " + file_->name());
        file_->mark_missing();
        return false;
    }
    tb_res_sound sound(bytes);
    bytes.clear();
    if (!sound.IsValid()) {
        TB_LOG_WARNING(std::string(clip_name) + ", res_sound.IsValid, ");
        return false;
    }
    uint16_t channels = sound.stereo ? 2 : 1;
    // 16-bit stereo at 22050 Hz gives 2 * 2 * 22050 = 88200 bytes a second; play turns a start of
    // 0.5 s into byte 44100 with it.
    bytes_per_second_ = channels * (sound.bits / 8u) * sound.rate;
    tb_wave_format format = pcm_format(channels, sound.rate, sound.bits);
    uint32_t size = 0;
    tb_wave_format old;
    // A buffer kept from an earlier load only takes the sound again if it still fits exactly.
    if (buffer_ && (buffer_->get_size(size) != DS_OK || size != sound.samples.size() ||
                    buffer_->get_format(old) != DS_OK || std::memcmp(&old, &format, sizeof old) != 0))
        buffer_.reset();
    if (!buffer_) {
        tb_sound_buffer_desc desc;
        desc.flags = clip_buffer_flags;
        // The size field has 32 bits; the limit keeps a longer sound from wrapping round to a
        // small size.
        desc.buffer_bytes = uint32_t(std::min<size_t>(sound.samples.size(), UINT32_MAX));
        desc.format = &format;
        uint32_t result = dsound_.DS()->create_sound_buffer(desc, buffer_);
        if (result != DS_OK) {
            warn("server.DS()->CreateSoundBuffer", result);
            return false;
        }
    }
    return fill_buffer(sound.samples);
}

bool tb_avclip_sfx_dsound::fill_buffer(const std::string& samples)
{
    uint32_t status = 0;
    if (buffer_->get_status(status) != DS_OK)
        return false;
    // A kept buffer may have lost its memory, which has to be restored before it can be locked and
    // filled.
    if (status & DSBSTATUS_BUFFERLOST) {
        uint32_t result = buffer_->restore();
        if (result != DS_OK) {
            warn("dsb->Restore", result);
            return false;
        }
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    uint32_t result = buffer_->lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER);
    if (result != DS_OK) {
        warn("dsb->Lock", result);
        return false;
    }
    // The whole buffer is locked from byte 0, so the first part holds all of it and the second is
    // not written. The smaller size keeps the copy within both the buffer and the samples.
    std::memcpy(part1, samples.data(), std::min<size_t>(bytes1, samples.size()));
    result = buffer_->unlock(part1, bytes1, part2, bytes2);
    if (result != DS_OK) {
        warn("dsb->Unlock", result);
        return false;
    }
    return true;
}

bool tb_avclip_sfx_dsound::play(float start)
{
    if (!load())
        return false;
    // The position is set before the suspension check, so a start time asked for while suspended
    // still holds when suspend resumes with a negative start. The upper limit keeps the conversion
    // to uint32_t in range.
    if (start >= 0) {
        double offset = std::min(double(bytes_per_second_) * double(start), double(UINT32_MAX));
        uint32_t result = buffer_->set_current_position(uint32_t(offset));
        if (result != DS_OK)
            warn("dsb->SetCurrentPosition", result);
    }
    if (is_suspended()) {
        resume_pending_ = true;
        return false;
    }
    // A clip that already plays is not started again, but a new position set above still applies
    // to it.
    if (!is_playing()) {
        uint32_t result = buffer_->play(0, 0, loop_ ? DSBPLAY_LOOPING : 0);
        if (result != DS_OK) {
            warn("dsb->Play", result);
            return false;
        }
    }
    return true;
}

void tb_avclip_sfx_dsound::stop()
{
    resume_pending_ = false;
    if (buffer_)
        buffer_->stop();
}

void tb_avclip_sfx_dsound::set_loop(bool loop)
{
    if (loop == loop_)
        return;
    loop_ = loop;
    // A silent clip needs nothing more, since its next play reads loop_. One that is playing is
    // told the new flag by a second play call, without setting its position.
    if (!is_playing())
        return;
    uint32_t result = buffer_->play(0, 0, loop_ ? DSBPLAY_LOOPING : 0);
    if (result != DS_OK)
        warn("dsb->Play", result);
}

// Links to master and clones stay, so a clone duplicates its master's buffer again at its next
// load.
void tb_avclip_sfx_dsound::unload()
{
    loaded_ = false;
    buffer_.reset();
    file_->drop_cache();
}
