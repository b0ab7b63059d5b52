// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound server on our sound device. A clip reads its whole WAVE file on its first play,
// decodes it and copies the samples into one static buffer; clones duplicate the buffer of the
// first clip (their master) and so share its samples. When a master goes, its first clone takes
// over as master of the others.
#include "platform/sound/tb_sound_device.h"
#include "sound/tb_sfx_server.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tb_sfx_server_dsound : public tb_sfx_server {
public:
    // The window the program shows; settings choose an offline mixer for tests.
    explicit tb_sfx_server_dsound(void* window, const tb_sound_device_settings& settings = {});
    // Checks that no clip is left, then closes the device.
    ~tb_sfx_server_dsound() override;

    bool is_valid() override { return valid_; }
    std::unique_ptr<tb_avclip_sfx> create_clip(tb_file* file) override;
    std::unique_ptr<tb_movie_sound_output> create_movie_sound() override;
    tb_sound_device* DS() { return ds_.get(); }
    // Why the server is not valid: the sound system's words where it gave any, else the result.
    const std::string& failure_reason() const { return failure_reason_; }

private:
    bool valid_ = false;
    std::string failure_reason_;
    std::unique_ptr<tb_sound_device> ds_;
};

class tb_avclip_sfx_dsound : public tb_avclip_sfx {
public:
    tb_avclip_sfx_dsound(tb_sfx_server_dsound& server, tb_file* file);
    ~tb_avclip_sfx_dsound() override;

    bool play(float start) override;
    void stop() override;
    void set_loop(bool loop) override;
    bool is_playing() override;
    bool load() override;
    void unload() override;
    bool is_loaded() override;
    std::unique_ptr<tb_avclip_sfx> clone() override;

    tb_avclip_sfx_dsound* master() const { return master_; }
    const std::vector<tb_avclip_sfx_dsound*>& clones() const { return clones_; }
    tb_sound_buffer* buffer() const { return buffer_.get(); }

private:
    bool load_from_master();
    bool load_from_file();
    bool fill_buffer(const std::string& samples);
    void leave_master();
    bool is_lost();

    tb_file* file_;
    tb_sfx_server_dsound& dsound_;
    std::unique_ptr<tb_sound_buffer> buffer_;
    bool loaded_ = false;
    tb_avclip_sfx_dsound* master_ = nullptr;
    std::vector<tb_avclip_sfx_dsound*> clones_;
    uint32_t bytes_per_second_ = 0;
    bool loop_ = false;
};
