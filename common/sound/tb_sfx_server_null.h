// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The silent sound server, used when there is no sound output: every clip "plays" without a
// sound, never reports playing, and needs nothing loaded.
#include "sound/tb_sfx_server.h"

#include <string>
#include <utility>

class tb_sfx_server_null : public tb_sfx_server {
public:
    // Why there is no sound, as the log tells it.
    explicit tb_sfx_server_null(std::string reason = "no sound output") : reason_(std::move(reason)) {}
    ~tb_sfx_server_null() override;
    bool is_valid() override { return true; }
    std::unique_ptr<tb_avclip_sfx> create_clip(tb_file* file) override;
    std::unique_ptr<tb_movie_sound_output> create_movie_sound() override;
    std::string silence_reason() override { return reason_; }

private:
    std::string reason_;
};

class tb_avclip_sfx_null : public tb_avclip_sfx {
public:
    explicit tb_avclip_sfx_null(tb_sfx_server_null& server) : tb_avclip_sfx(server) {}

    bool play(float) override { return true; }
    void stop() override {}
    void set_loop(bool) override {}
    bool is_playing() override { return false; }
    bool load() override { return true; }
    void unload() override {}
    bool is_loaded() override { return true; }
    std::unique_ptr<tb_avclip_sfx> clone() override;
};
