// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound server and its clips. A clip plays one sound file; clone makes a further clip of the
// same sound that can play at the same time (sharing the first clip's samples where it can).
// The caller owns the clips it gets, and no clip may outlive its server.
#include "platform/movie/tb_movie_stream.h"
#include "sound/tb_server_av.h"

#include <memory>
#include <string>

class tb_file;

class tb_avclip_sfx : public tb_avclip {
public:
    using tb_avclip::tb_avclip;
    virtual std::unique_ptr<tb_avclip_sfx> clone() = 0;
};

class tb_sfx_server : public tb_server_av {
public:
    virtual bool is_valid() = 0;
    // Reads nothing yet: the clip loads its file on its first play.
    virtual std::unique_ptr<tb_avclip_sfx> create_clip(tb_file* file) = 0;
    // Where a movie's sound track plays, on the same output as the sounds; none when the server
    // is silent (the movie then plays without sound).
    virtual std::unique_ptr<tb_movie_sound_output> create_movie_sound() = 0;
    // Why create_movie_sound gives none; empty while it gives one.
    virtual std::string silence_reason() { return {}; }
};
