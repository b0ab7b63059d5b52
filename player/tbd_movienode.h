// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens one movie and draws it at the node's position, or stretched over the whole display.
#include "player/tbd_node.h"

#include <memory>

#include "video/tb_server_av_video.h"

class tbd_movienode : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;
    ~tbd_movienode() override;

    // Keeps no clip when the movie does not open.
    void open(const std::string& file_name);
    void set_loop(bool on);
    void set_async_update(bool on);
    void play(float start);
    void stop();
    bool is_playing();
    void update(float dt) override;
    // While it plays: each frame may show a new picture, and its end is found by looking.
    bool needs_every_frame() override;
    void draw(tb_point at) override;
    // Called once when a started movie is found finished.
    virtual void on_movie_end();

    std::unique_ptr<tb_avclip_video> clip;
    bool loop = false;
    bool fullscreen = false;
    bool playing = false;
    bool async_update = false;
};

// A movie that is a whole screen: it plays from the start whenever the screen is entered and
// goes on to the next screen when it ends or the left mouse button is released.
class tbd_movieplayernode : public tbd_movienode {
public:
    tbd_movieplayernode(tbd_engine* engine, const std::string& name);

    bool on_release(int code) override;
    void activate() override;
    void deactivate() override;
    void on_movie_end() override;

    tbd_noderef next_screen;
};
