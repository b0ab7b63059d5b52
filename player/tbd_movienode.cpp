// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_movienode.h"

#include "gfx/tb_server_gfx.h"
#include "input/tb_input_server.h"
#include "interface/tb_interface.h"
#include "player/tbd_engine.h"
#include "video/tb_server_av_video.h"

// Plays one movie in a node, and in the derived player makes it a screen that leads on to another.
// Without a clip from open(), play() and stop() do nothing. update() compares the playing flag
// with the clip's own state and calls on_movie_end() when the clip has run out.
tbd_movienode::~tbd_movienode()
{
    clip.reset();
}

void tbd_movienode::open(const std::string& file_name)
{
    // The old clip goes first, so a failed open leaves none.
    clip.reset();
    tb_interface& platform = *engine()->interface;
    std::unique_ptr<tb_avclip_video> opened = platform.create_movie(platform.filesystem().open(file_name));
    if (!opened || !opened->is_valid())
        return;
    clip = std::move(opened);
    // Settings made before open() were only stored; they reach the clip here.
    clip->set_loop(loop);
    clip->set_async_update(async_update);
}

void tbd_movienode::set_loop(bool on)
{
    loop = on;
    if (clip)
        clip->set_loop(on);
}

void tbd_movienode::set_async_update(bool on)
{
    async_update = on;
    if (clip)
        clip->set_async_update(on);
}

void tbd_movienode::play(float start)
{
    if (!clip)
        return;
    clip->play(start);
    playing = true;
}

void tbd_movienode::stop()
{
    if (!clip)
        return;
    clip->stop();
    // Keeps update() from taking this stop for the movie's end.
    playing = false;
}

bool tbd_movienode::is_playing()
{
    return clip && clip->is_playing();
}

void tbd_movienode::update(float)
{
    if (clip && playing && !clip->is_playing()) {
        // Cleared before the call, which may switch screens or start the movie again.
        playing = false;
        on_movie_end();
    }
}

bool tbd_movienode::needs_every_frame()
{
    return clip && playing;
}

void tbd_movienode::draw(tb_point at)
{
    if (!clip)
        return;
    if (fullscreen) {
        tb_server_gfx* gfx = engine()->interface->gfx();
        clip->draw_in({0, 0}, {gfx->width, gfx->height});
    } else {
        clip->draw_logical_at({at.x, at.y});
    }
}

void tbd_movienode::on_movie_end() {}

tbd_movieplayernode::tbd_movieplayernode(tbd_engine* engine, const std::string& name)
    : tbd_movienode(engine, name), next_screen(engine, "")
{
}

void tbd_movieplayernode::activate()
{
    play(0);
}

void tbd_movieplayernode::deactivate()
{
    stop();
}

void tbd_movieplayernode::on_movie_end()
{
    // When this is the current screen, the switch also deactivates it, which stops the clip.
    engine()->set_screen(next_screen.resolve());
}

bool tbd_movieplayernode::on_release(int code)
{
    if (code != int(key_code::left_button))
        return false;
    on_movie_end();
    return true;
}
