// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays the sound of a tbd_wavenode found by path, with an instance of its own.
#include "player/tbd_node.h"

#include <memory>

#include "sound/tb_sfx_server.h"

class tbd_soundnode : public tbd_node {
public:
    tbd_soundnode(tbd_engine* engine, const std::string& name);
    ~tbd_soundnode() override;

    // Forgets the instance: the next play makes a fresh one.
    void set_wave(const std::string& path);
    void set_loop(bool on);
    // A negative start continues where the sound stopped; 0 starts from the beginning.
    void play(float start);
    void stop();
    void update(float dt) override;
    // While it plays: its end is found only by looking.
    bool needs_every_frame() override;
    // Called once when a started sound is found finished.
    virtual void on_sound_end();

    tbd_noderef wave_ref;
    std::unique_ptr<tb_avclip_sfx> clip;
    bool loop = false;
    bool playing = false;
};
