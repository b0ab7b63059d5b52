// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tb_sfx_server_null.h"

#include <gtest/gtest.h>

namespace {

// The silent server's clips play without a sound, load nothing and clone themselves; movies
// get no sound output from it.
TEST(sfx_server_null, clips_are_silent_and_always_ready)
{
    tb_sfx_server_null server;
    EXPECT_TRUE(server.is_valid());
    EXPECT_EQ(server.create_movie_sound(), nullptr);
    auto clip = server.create_clip(nullptr);
    auto clone = clip->clone();
    for (tb_avclip_sfx* c : {clip.get(), clone.get()}) {
        EXPECT_TRUE(c->play(0));
        c->set_loop(true);
        EXPECT_FALSE(c->is_playing());
        EXPECT_TRUE(c->load());
        c->unload();
        EXPECT_TRUE(c->is_loaded());
        c->stop();
    }
    server.suspend_clips(true);
    EXPECT_TRUE(clip->is_suspended());
    server.suspend_clips(false);
    EXPECT_FALSE(clip->is_suspended());
}

} // namespace
