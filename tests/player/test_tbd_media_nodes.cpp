// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/engine_fixture.h"
#include "tests/support/real_engine_fixture.h"

#include "player/tbd_imagenode.h"
#include "player/tbd_soundnode.h"
#include "player/tbd_texnode.h"
#include "player/tbd_wavenode.h"

namespace {

// Checks image nodes by the pixels they leave on the display, and sound nodes by the calls that
// reach the fake sound clips. An image or sound node names its texture or wave node by path, and
// the tests cover what happens when that path leads nowhere. The picture tests run once for each
// depth; their colours have only empty or full channels, which 5-6-5 can also hold, so one
// expected value serves both.
constexpr uint32_t blue = 0x0000FF, red = 0xFF0000, magenta = 0xFF00FF;

// At a requested 16 and 24 bits, which open 16-bit 5-6-5 and 32-bit displays.
class picture_nodes : public real_engine_fixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        real_engine_fixture::SetUp();
        write_picture("back.bmp", 640, 480, blue);
        write_picture("red.bmp", 20, 20, red);
        write_picture("key.bmp", 20, 20, magenta);
        make_engine(GetParam());
        screen = &engine_->root->add<tbd_node>("screen");
        // The background goes in first, so that later pictures cover it and blue means nothing was
        // drawn there.
        picture("back", "back.bmp", {0, 0});
    }

    tbd_imagenode* picture(const std::string& name, const std::string& file, tb_point at)
    {
        screen->add<tbd_texnode>(name + ".tex").load(file);
        return image(name + ".tex", at);
    }

    // The x position is part of the node's name, so two images of one texture get different names,
    // such as red.tex@100 and red.tex@300. Two at the same x would share a name.
    tbd_imagenode* image(const std::string& texture, tb_point at)
    {
        tbd_build_cursor inside(engine_.get(), screen);
        auto img = &screen->add<tbd_imagenode>(texture + "@" + std::to_string(int(at.x)));
        img->set_texture(texture);
        img->position = at;
        return img;
    }

    tbd_node* screen = nullptr;
};

TEST_P(picture_nodes, two_images_share_one_texture_and_draw_nothing_once_it_is_gone)
{
    auto first = picture("red", "red.bmp", {100, 50});
    image("red.tex", {300, 50});
    engine_->set_screen(screen);
    frames(1);
    EXPECT_EQ(shown(105, 55), red);
    EXPECT_EQ(shown(305, 55), red);
    // The picture is 20 wide and starts at 100, so 125 is already past its right edge.
    EXPECT_EQ(shown(125, 55), blue);

    // Only the texture node goes; both image nodes stay in the tree. Their references must resolve
    // to null from then on, not to the removed node.
    screen->remove(engine_->find_node("/screen/red.tex", nullptr));
    EXPECT_EQ(first->texture_ref.resolve(), nullptr);
    frames(2);
    EXPECT_EQ(shown(105, 55), blue);
    EXPECT_EQ(shown(305, 55), blue);
}

TEST_P(picture_nodes, a_transparent_image_leaves_out_the_key_colour)
{
    picture("opaque", "key.bmp", {10, 10});
    // Same file as the opaque picture, so the flag alone makes the difference between magenta and
    // the blue behind it.
    picture("keyed", "key.bmp", {40, 10})->transparent = true;
    engine_->set_screen(screen);
    frames(1);
    EXPECT_EQ(shown(15, 15), magenta);
    EXPECT_EQ(shown(45, 15), blue);
}

TEST_P(picture_nodes, an_image_on_a_node_that_is_no_texture_draws_nothing)
{
    image("back.img", {0, 0}); // the image node itself, not a texture node
    write_picture("missing_is_fine.bmp", 1, 1, red);
    engine_->set_screen(screen);
    frames(1);
    EXPECT_EQ(shown(0, 0), blue);
}

INSTANTIATE_TEST_SUITE_P(depths, picture_nodes, ::testing::Values(16, 24));

class sound_nodes : public engine_fixture {
protected:
    void SetUp() override
    {
        engine_fixture::SetUp();
        make_engine();
        engine_->root->add<tbd_wavenode>("ambient.wave").load("sfx/ambient.wav");
        node = &engine_->root->add<tbd_soundnode>("ambient.snd");
        node->set_wave("ambient.wave");
    }
    std::vector<std::string>& journal() { return fake().fake_sfx().journal; }
    // Null until the first play and again after set_wave, so check it before use. The cast holds
    // because the fake sound side makes the clips.
    fake_sfx_clip* clip() { return static_cast<fake_sfx_clip*>(node->clip.get()); }

    tbd_soundnode* node = nullptr;
};

TEST_F(sound_nodes, play_continues_or_restarts_on_one_instance)
{
    // Set before any clip exists: the node has to remember it and pass it to the clip that play
    // creates.
    node->set_loop(true);
    node->play(0);
    ASSERT_NE(clip(), nullptr);
    EXPECT_TRUE(clip()->loop);
    fake_sfx_clip* first = clip();
    first->position = 1.25f; // it has played a while
    node->stop();
    // A negative start continues from where the clip stands, so 1.25 is kept; the play from 0
    // further down rewinds the same clip. The #1 in every journal entry confirms that no second
    // instance was made.
    node->play(-1);
    EXPECT_EQ(clip(), first);
    EXPECT_FLOAT_EQ(first->position, 1.25f);
    node->play(0);
    EXPECT_FLOAT_EQ(first->position, 0);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"sfx/ambient.wav#1 play 0.000000", "sfx/ambient.wav#1 stop",
                                        "sfx/ambient.wav#1 play -1.000000", "sfx/ambient.wav#1 play 0.000000"}));
}

TEST_F(sound_nodes, set_wave_makes_a_fresh_instance_and_an_unresolved_wave_plays_nothing)
{
    node->play(0);
    // Even the same wave drops the clip, so the next play is journalled as #2.
    node->set_wave("ambient.wave");
    EXPECT_EQ(node->clip, nullptr);
    node->play(0);
    EXPECT_EQ(journal().back(), "sfx/ambient.wav#2 play 0.000000");

    node->set_wave("/nowhere.wave");
    node->play(0);
    EXPECT_EQ(node->clip, nullptr);
    // The two entries are the plays of #1 and #2; neither dropping a clip nor playing an
    // unresolved wave adds one.
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(sound_nodes, the_end_of_a_started_sound_is_reported_once)
{
    struct ending : tbd_soundnode {
        using tbd_soundnode::tbd_soundnode;
        void on_sound_end() override { ++ends; }
        int ends = 0;
    };
    auto watched = &engine_->root->add<ending>("watched.snd");
    watched->set_wave("ambient.wave");
    watched->play(0);
    // Only the clip's flag changes here; the node still counts itself as playing. The first update
    // sees the difference, reports the end and clears the node's flag, which leaves the second
    // update nothing to report.
    static_cast<fake_sfx_clip*>(watched->clip.get())->playing = false; // the sound ran out
    watched->update(0.1f);
    watched->update(0.1f);
    EXPECT_EQ(watched->ends, 1);
    EXPECT_FALSE(watched->playing);
}

} // namespace
