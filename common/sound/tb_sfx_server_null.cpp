// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tb_sfx_server_null.h"

#include "platform/movie/tb_movie_stream.h"

tb_sfx_server_null::~tb_sfx_server_null()
{
    release_clips();
}

std::unique_ptr<tb_avclip_sfx> tb_sfx_server_null::create_clip(tb_file*)
{
    return std::make_unique<tb_avclip_sfx_null>(*this);
}

std::unique_ptr<tb_movie_sound_output> tb_sfx_server_null::create_movie_sound()
{
    // A movie clip that gets null opens its stream without sound and logs silence_reason() once
    // per distinct reason.
    return nullptr;
}

std::unique_ptr<tb_avclip_sfx> tb_avclip_sfx_null::clone()
{
    // The cast holds because the constructor accepts only a tb_sfx_server_null.
    return std::make_unique<tb_avclip_sfx_null>(static_cast<tb_sfx_server_null&>(server()));
}
