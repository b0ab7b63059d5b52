// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/real_engine_fixture.h"
#include "tests/support/test_movies.h"
#include "tests/support/test_sounds.h"

#include "gfx/tb_gfx_font.h"
#include "gfx/tb_gfx_texture.h"
#include "interface/tb_interface.h"
#include "platform/movie/tb_movie_stream.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_movienode.h"
#include "player/tbd_soundnode.h"
#include "player/tbd_texnode.h"
#include "player/tbd_wavenode.h"
#include "sound/tb_sfx_server.h"

namespace {

constexpr uint32_t grey = 0x808080;

test_rgb colour_at(uint32_t rgb)
{
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
}

// The movies run on a clock of their own that a waiting draw moves to its frame, so that what
// each frame shows does not depend on how fast the machine is.
class movie_nodes : public real_engine_fixture {
protected:
    void SetUp() override
    {
        real_engine_fixture::SetUp();
        options_.movie_clock = &clock_;
        test_movie movie;
        movie.width = 64;
        movie.height = 48;
        movie.frames = 6;
        write_picture("unused.bmp", 1, 1, grey); // makes the data directory
        ASSERT_TRUE(write_test_movie(work_dir_.file("data/movie.avi"), movie));
        make_engine();
        next = &engine_->root->add<tbd_node>("next");
    }

    tbd_movieplayernode* player_screen(bool fullscreen)
    {
        auto player = &engine_->root->add<tbd_movieplayernode>("player");
        player->next_screen.set_path("/next");
        player->open("movie.avi");
        player->fullscreen = fullscreen;
        player->position = {100, 100};
        return player;
    }

    int frame_shown(int x, int y) const { return frame_of_colour(colour_at(shown(x, y))); }

    tb_movie_test_clock clock_;
    tbd_node* next = nullptr;
};

TEST_F(movie_nodes, a_movie_screen_plays_from_the_start_each_time_it_is_entered)
{
    auto player = player_screen(false);
    ASSERT_NE(player->clip, nullptr);
    engine_->set_screen(player);
    frames(4);
    EXPECT_GE(frame_shown(110, 110), 2);
    engine_->set_screen(next);
    EXPECT_FALSE(player->is_playing());
    engine_->set_screen(player);
    frames(1);
    EXPECT_EQ(frame_shown(110, 110), 0);
    EXPECT_NE(shown(50, 50), shown(110, 110)); // drawn at its position, at its own size
}

TEST_F(movie_nodes, only_a_left_button_release_skips_the_movie)
{
    auto player = player_screen(true);
    engine_->set_screen(player);
    frames(1);
    EXPECT_EQ(frame_shown(5, 5), 0); // full screen: its own position does not count
    EXPECT_EQ(frame_shown(630, 470), 0);
    release('A');
    press(147);
    release(147);
    frames(1);
    EXPECT_EQ(engine_->current_screen, player);
    release(128); // the press happened elsewhere: a release alone skips
    frames(1);
    EXPECT_EQ(engine_->current_screen, next);
}

TEST_F(movie_nodes, the_end_of_a_movie_leads_to_the_next_screen_unless_it_loops)
{
    auto player = player_screen(true);
    engine_->set_screen(player);
    frames(12);
    EXPECT_EQ(engine_->current_screen, next);

    player->set_loop(true);
    engine_->set_screen(player);
    frames(15); // past two runs of the movie
    EXPECT_EQ(engine_->current_screen, player);
    EXPECT_TRUE(player->is_playing());
}

TEST_F(movie_nodes, a_movie_that_does_not_open_keeps_no_clip)
{
    work_dir_.write("data/still.avi", std::string(4096, 'x')); // not a movie at all
    auto player = player_screen(false);
    player->open("still.avi");
    EXPECT_EQ(player->clip, nullptr);
    player->play(0);
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(player->is_playing());
    engine_->set_screen(player);
    frames(3);
    EXPECT_EQ(engine_->current_screen, player); // without a clip it never ends by itself
}

// The engine goes while a movie screen shows, a second movie and a looping sound play beside it,
// pictures are on the device and the font is loaded: the tree gives back every clip and texture
// before the servers go. The sanitizer build (with its assertions) checks the order.
TEST_F(movie_nodes, the_engine_goes_cleanly_with_movies_and_sounds_playing)
{
    const test_sounds::pcm format{22050, 1, 16};
    work_dir_.write("data/tone.wav", test_sounds::wave(format, test_sounds::tone(format, 440, 8000, 22050)));
    write_picture("red.bmp", 20, 20, 0xFF0000);
    auto player = player_screen(false);
    auto& picture = player->add<tbd_texnode>("red.tex");
    picture.load("red.bmp");
    player->add<tbd_imagenode>("red.img").set_texture("/player/red.tex");
    auto& beside = engine_->root->add<tbd_movienode>("beside.mov");
    beside.open("movie.avi");
    beside.set_loop(true);
    engine_->root->add<tbd_wavenode>("tone.wave").load("tone.wav");
    auto& sound = engine_->root->add<tbd_soundnode>("tone.snd");
    sound.set_wave("/tone.wave");
    sound.set_loop(true);

    engine_->set_screen(player);
    beside.play(0);
    sound.play(0);
    frames(3);
    ASSERT_TRUE(engine_->font->load());
    ASSERT_TRUE(player->is_playing());
    ASSERT_TRUE(beside.is_playing());
    ASSERT_NE(sound.clip, nullptr);
    ASSERT_TRUE(sound.clip->is_playing());
    ASSERT_TRUE(picture.texture && picture.texture->is_prepared());
    EXPECT_EQ(platform().gfx()->fonts.size(), 1u);
    EXPECT_GE(platform().gfx()->textures.size(), 2u); // the picture and the font's glyphs
    EXPECT_EQ(platform().sfx()->clips().size(), 2u);  // the wave and the playing copy of it

    engine_.reset();
    const std::string log = work_dir_.read("log.txt");
    EXPECT_EQ(log.find("outlive"), std::string::npos) << log;
}

} // namespace
