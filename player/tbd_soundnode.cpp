// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_soundnode.h"

#include "player/tbd_wavenode.h"
#include "sound/tb_sfx_server.h"

// Plays a private clone of a wave node's sound. The first play resolves wave_ref and makes the
// clone, which later plays reuse until set_wave drops it. update polls for the natural end; stop
// clears playing, so a stopped sound reports none.
tbd_soundnode::tbd_soundnode(tbd_engine* engine, const std::string& name) : tbd_node(engine, name), wave_ref(engine, "")
{
}

tbd_soundnode::~tbd_soundnode()
{
    clip.reset();
}

void tbd_soundnode::set_wave(const std::string& path)
{
    wave_ref.set_path(path);
    clip.reset();
}

void tbd_soundnode::set_loop(bool on)
{
    loop = on;
    if (clip)
        clip->set_loop(on);
}

void tbd_soundnode::play(float start)
{
    if (!clip) {
        auto wave = dynamic_cast<tbd_wavenode*>(wave_ref.resolve());
        if (!wave || !wave->sound)
            return;
        clip = wave->sound->clone();
        if (!clip)
            return;
        clip->set_loop(loop);
    }
    clip->play(start);
    playing = true;
}

void tbd_soundnode::stop()
{
    if (!clip)
        return;
    clip->stop();
    playing = false;
}

void tbd_soundnode::update(float)
{
    if (clip && playing && !clip->is_playing()) {
        // Cleared before the call, so that an on_sound_end that starts the sound again keeps its
        // playing flag.
        playing = false;
        on_sound_end();
    }
}

bool tbd_soundnode::needs_every_frame()
{
    return clip && playing;
}

void tbd_soundnode::on_sound_end() {}
