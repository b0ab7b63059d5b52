// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_wavenode.h"

#include "interface/tb_interface.h"
#include "player/tbd_engine.h"
#include "sound/tb_sfx_server.h"

// Opens a sound file through the platform's file system and makes a clip of it, dropping the
// previous clip first.
tbd_wavenode::~tbd_wavenode() = default;

void tbd_wavenode::load(const std::string& file_name)
{
    sound.reset();
    tb_interface& platform = *engine()->interface;
    sound = platform.sfx()->create_clip(platform.filesystem().open(file_name));
}
