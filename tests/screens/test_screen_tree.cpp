// The whole tree: its order, the start picture shown while it is built, the intro as the first
// screen, the resume movie of the language, and the one cursor drawn in every screen.
#include "screen_fixture.h"
#include "tb_registry.h"
#include "tbd_movienode.h"

#include <algorithm>

namespace {

// Every background has three equal channels, so this unequal colour cannot be mistaken for one of
// them.
constexpr uint32_t start_colour = 0x3060C0;

// The index of a directory here also picks its colour through background_of. The menu has to stay
// at index 0, since its picture is added apart from the loop, as two halves.
const char* const screen_dirs[] = {"tm01", "dsvel01", "dsolb01", "dsfen01", "ms01", "qi01", "qi02", "ex01", "hc01"};

// Repeats one byte in all three channels: index 0 gives 0x101010 and index 8 gives 0x909090. Index
// 15 would give 0x1010100, which no longer fits in 24 bits, so the scheme holds for fifteen
// directories at most.
uint32_t background_of(size_t i)
{
    return 0x101010u * uint32_t(i + 1);
}

class screen_tree : public screen_fixture {
protected:
    void add_backgrounds()
    {
        for (size_t i = 1; i < std::size(screen_dirs); ++i)
            add_picture("gfx/" + std::string(screen_dirs[i]) + "/background.bmp", 640, 480, background_of(i));
        // The menu's picture comes in two halves.
        add_picture("gfx/tm01/background.1.bmp", 320, 480, background_of(0));
        add_picture("gfx/tm01/background.2.bmp", 320, 480, background_of(0));
        add_picture("gfx/start/background.bmp", 640, 480, start_colour);
    }
};

TEST_F(screen_tree, children_of_the_root_in_the_order_they_are_built)
{
    add_backgrounds();
    start_tree();
    std::vector<std::string> names;
    for (const auto& child : engine().root->children())
        names.push_back(child->name());
    const std::vector<std::string> expected = {
        "start.tex",    "start.img",    "screen_tm01",    "screen_dsvel01", "screen_vel01", "screen_vel02",
        "screen_vel03", "screen_vel04", "screen_vel05",   "screen_vel06",   "screen_hc01",  "screen_qi02",
        "quit",         "screen_ex01",  "screen_dsolb01", "screen_dsfen01", "screen_ms01",  "screen_qi01",
        "screen_rs01",  "screen_nt01",  "mouse",          "screen_it01"};
    EXPECT_EQ(names, expected);
    EXPECT_NE(node("/mouse/hand/hand.tex"), nullptr);
    EXPECT_EQ(engine().build_cursor(), engine().root.get());
    // Three of these movies lead back to the menu; only /screen_vel03 returns to /screen_dsvel01.
    for (const char* movie : {"/screen_rs01", "/screen_nt01", "/screen_it01", "/screen_vel03"}) {
        auto player = node_as<tbd_movieplayernode>(movie);
        ASSERT_NE(player, nullptr) << movie;
        EXPECT_TRUE(player->fullscreen) << movie;
        EXPECT_EQ(player->next_screen.path(),
                  std::string(movie) == "/screen_vel03" ? "/screen_dsvel01" : "/screen_tm01");
    }
}

TEST_F(screen_tree, the_start_picture_stays_up_while_the_tree_is_built)
{
    add_backgrounds();
    std::vector<uint32_t> seen;
    // The first movie opened is the menu's; the last one the intro, at the very end.
    platform_hook_ = [&](const std::string&) { seen.push_back(pixel(320, 240)); };
    start_tree();
    // Without this check the loop below would pass on an empty list, when the hook never ran.
    ASSERT_FALSE(seen.empty());
    for (uint32_t colour : seen)
        EXPECT_EQ(colour, start_colour);
}

TEST_F(screen_tree, the_intro_comes_first_and_a_click_skips_it)
{
    add_backgrounds();
    add_movie("mov_intro.avi", {0x00FF00, 0, 0, 30.0f});
    start_tree();
    ASSERT_EQ(engine().current_screen, node("/screen_it01"));
    EXPECT_TRUE(node_as<tbd_movienode>("/screen_it01")->is_playing());
    // Puts the hand's top left corner at (297, 198), clear of the movie pixel read at (300, 100).
    move(300, 200);
    run_frames(2);
    EXPECT_EQ(pixel(300, 100), 0x00FF00u);
    // A key pressed and released must leave the intro running; the button's release alone, sent
    // without a press, then ends it.
    press('A');
    release('A');
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node("/screen_it01"));
    release(key_code::left_button);
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node("/screen_tm01"));
    EXPECT_FALSE(node_as<tbd_movienode>("/screen_it01")->is_playing());
}

TEST_F(screen_tree, the_resume_movie_follows_the_language)
{
    for (bool german : {false, true}) {
        add_backgrounds();
        if (german) {
            // The value has to be written before start_tree, because the resume movie is already
            // opened while the tree is built.
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_specific", "/nowhere/lang_german/"));
        }
        start_tree();
        const auto& opened = platform().opened_movies;
        const std::string wanted = german ? "mov_resume_german.avi" : "mov_resume_english.avi";
        EXPECT_EQ(std::count(opened.begin(), opened.end(), wanted), 1) << wanted;
        EXPECT_EQ(std::count(opened.begin(), opened.end(), german ? "mov_resume_english.avi" : "mov_resume_german.avi"),
                  0);
        // Gives the next language a fresh fixture. SetUp comes last so that the framework's own
        // TearDown after the test finds a fixture to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(screen_tree, the_one_cursor_is_drawn_in_every_screen_that_links_it)
{
    add_backgrounds();
    start_tree();
    for (size_t i = 0; i < std::size(screen_dirs); ++i) {
        const std::string path = "/screen_" + std::string(screen_dirs[i]);
        engine().set_screen(node(path));
        move(300, 200);
        run_frames(1);
        // The hand is drawn 3 pixels left of and 2 above the pointer; 5 pixels inside it is (302,
        // 203). The pixel at (600, 400) lies well away from it and shows the background.
        EXPECT_EQ(pixel(300 - 3 + 5, 200 - 2 + 5), hand_colour(0)) << path;
        EXPECT_EQ(pixel(600, 400), background_of(i)) << path;
    }
}

} // namespace
