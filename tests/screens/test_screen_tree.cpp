// SPDX-License-Identifier: GPL-3.0-or-later
// The whole tree: its order, the start picture shown while it is built, the intro as the first
// screen, the resume movie of the language, and the one cursor drawn in every screen.
#include "platform/system/tb_registry.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_movienode.h"
#include "screens/screen_map.h"
#include "screens/screen_tree.h"
#include "tests/screens/screen_fixture.h"

#include <algorithm>

namespace {

// Builds the complete screen tree out of made-up disc files and checks it by its nodes, by single
// pixels and by the log. The tests first lay down backgrounds of one flat colour each, then build,
// so that one pixel is enough to tell which picture is up. A screen's place in the list of picture
// screens selects its colour both when the files are written and when the pixels are read. The
// later tests look for the words "screen map" in the log, which mark a screen or a link target
// that the tree lacks.
constexpr uint32_t start_colour = 0x3060C0;

// The screens laid out by a config.ini, each of which shows the cursor.
std::vector<const screen_row*> picture_screens()
{
    // Rows keep the order of the map, so an index means the same screen in each call; the pointers
    // refer to the map's own rows.
    std::vector<const screen_row*> rows;
    for (const screen_row& row : screen_map)
        if (row.kind == screen_kind::picture)
            rows.push_back(&row);
    return rows;
}

// A grey for each index: 0 gives 0x101010, 1 gives 0x202020. Indices up to 14 (0xF0F0F0) fit in 24
// bits; 15 would give 0x1010100 and spill over.
uint32_t background_of(size_t i)
{
    return 0x101010u * uint32_t(i + 1);
}

class screen_tree : public screen_fixture {
protected:
    void add_backgrounds()
    {
        const std::vector<const screen_row*> screens = picture_screens();
        for (size_t i = 0; i < screens.size(); ++i) {
            const std::string dir = screen_data_dir(*screens[i]);
            // The menu's picture comes in two halves.
            if (screens[i]->id == screen_id::tm01) {
                // Both halves get the same colour, so a pixel check holds wherever the menu is
                // scrolled to.
                add_picture(dir + "/background.1.bmp", 320, 480, background_of(i));
                add_picture(dir + "/background.2.bmp", 320, 480, background_of(i));
            } else {
                add_picture(dir + "/background.bmp", 640, 480, background_of(i));
            }
        }
        // Not a grey, so it can't be mistaken for a screen's background.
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
    // Written out rather than taken from the screen map, so that a row moved or misnamed there
    // shows here.
    const std::vector<std::string> expected = {
        "start.tex",    "start.img",    "screen_tm01",    "screen_dsvel01", "screen_vel01", "screen_vel02",
        "screen_vel03", "screen_vel04", "screen_vel05",   "screen_vel06",   "screen_hc01",  "screen_qi02",
        "quit",         "screen_ex01",  "screen_dsolb01", "screen_dsfen01", "screen_ms01",  "screen_qi01",
        "screen_rs01",  "screen_nt01",  "mouse",          "screen_it01"};
    // Comparing whole lists also catches an extra or a missing child, not just a swapped pair.
    EXPECT_EQ(names, expected);
    EXPECT_NE(node(screen_path(screen_id::mouse) + "/hand/hand.tex"), nullptr);
    // The build has to end with its cursor back at the root.
    EXPECT_EQ(engine().build_cursor(), engine().root.get());
    for (screen_id movie : {screen_id::rs01, screen_id::nt01, screen_id::it01, screen_id::vel03}) {
        auto player = node_as<tbd_movieplayernode>(screen_path(movie));
        ASSERT_NE(player, nullptr) << screen_path(movie);
        EXPECT_TRUE(player->fullscreen) << screen_path(movie);
        EXPECT_EQ(player->next_screen.path(),
                  screen_path(movie == screen_id::vel03 ? screen_id::dsvel01 : screen_id::tm01));
    }
}

TEST_F(screen_tree, the_start_picture_stays_up_while_the_tree_is_built)
{
    add_backgrounds();
    std::vector<uint32_t> seen;
    // The first movie opened is the menu's; the last one the intro, at the very end.
    platform_hook_ = [&](const std::string&) { seen.push_back(pixel(320, 240)); };
    start_tree();
    // With no movie opened, the loop below would pass without having checked a single pixel.
    ASSERT_FALSE(seen.empty());
    for (uint32_t colour : seen)
        EXPECT_EQ(colour, start_colour);
}

TEST_F(screen_tree, the_intro_comes_first_and_a_click_skips_it)
{
    add_backgrounds();
    // Thirty seconds long, so that the intro doesn't run out by itself in the few frames below and
    // a change of screen must come from the input.
    add_movie("mov_intro.avi", {0x00FF00, 0, 0, 30.0f});
    start_tree();
    ASSERT_EQ(engine().current_screen, node(screen_path(screen_id::it01)));
    EXPECT_TRUE(node_as<tbd_movienode>(screen_path(screen_id::it01))->is_playing());
    move(300, 200);
    run_frames(2);
    EXPECT_EQ(pixel(300, 100), 0x00FF00u);
    // A key, pressed and released, leaves the intro running.
    press('A');
    release('A');
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node(screen_path(screen_id::it01)));
    // The release alone is sent, with no press before it, and is enough to skip.
    release(key_code::left_button);
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node(screen_path(screen_id::tm01)));
    EXPECT_FALSE(node_as<tbd_movienode>(screen_path(screen_id::it01))->is_playing());
}

TEST_F(screen_tree, the_resume_movie_follows_the_language)
{
    for (bool german : {false, true}) {
        add_backgrounds();
        if (german) {
            // Must be written before the tree is built, as the resume movie is opened during the
            // build. The first round leaves the value out and expects English.
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_specific", "/nowhere/lang_german/"));
        }
        start_tree();
        const auto& opened = platform().opened_movies;
        const std::string wanted = german ? "mov_resume_german.avi" : "mov_resume_english.avi";
        EXPECT_EQ(std::count(opened.begin(), opened.end(), wanted), 1) << wanted;
        EXPECT_EQ(std::count(opened.begin(), opened.end(), german ? "mov_resume_english.avi" : "mov_resume_german.avi"),
                  0);
        // A fresh fixture for the second language, so that the movies opened in the first round
        // aren't counted again.
        TearDown();
        SetUp();
    }
}

TEST_F(screen_tree, the_one_cursor_is_drawn_in_every_screen_that_links_it)
{
    add_backgrounds();
    start_tree();
    const std::vector<const screen_row*> screens = picture_screens();
    for (size_t i = 0; i < screens.size(); ++i) {
        const std::string path = screen_path(screens[i]->id);
        engine().set_screen(node(path));
        move(300, 200);
        run_frames(1);
        // The hand's picture begins 3 pixels left of and 2 above the pointer; 5 further in each
        // way gives the point (302, 203).
        EXPECT_EQ(pixel(300 - 3 + 5, 200 - 2 + 5), hand_colour(0)) << path;
        // Far from the hand, this point shows that the background belongs to the screen just set.
        EXPECT_EQ(pixel(600, 400), background_of(i)) << path;
    }
}

} // namespace

namespace {

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// is found twice in "aaa". "screen map" can't overlap itself.
size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(screen_tree, every_screen_of_the_map_is_built_and_every_link_leads_somewhere)
{
    add_backgrounds();
    start_tree();
    for (const screen_row& row : screen_map) {
        tbd_node* built = node(screen_path(row.id));
        ASSERT_NE(built, nullptr) << row.name;
        EXPECT_EQ(built->parent(), engine().root.get()) << row.name;
        // Each picture screen shows the cursor; the others do not.
        EXPECT_EQ(node(screen_path(row.id) + "/mouse.lnk") != nullptr, row.kind == screen_kind::picture) << row.name;
    }
    EXPECT_TRUE(check_screen_links(engine()));
    EXPECT_EQ(log_text().find("screen map"), std::string::npos) << log_text();
}

TEST_F(screen_tree, a_link_that_leads_nowhere_is_logged_at_start_up)
{
    add_backgrounds();
    add_tree_files(640, 480);
    // Made before the tree, as a misspelt target in a builder would be.
    start(640, 480, [](tbd_application& app) {
        tbd_node& root = *app.engine->root;
        // The path ends in the letter l where the menu's name has the digit 1.
        root.add<tbd_buttonswitchnode>("stray.but").target.set_path("/screen_tm0l");
        root.add<tbd_linknode>("stray.lnk", "/mouse/hand/nowhere");
        build_screen_tree(app);
    });
    const std::string log = log_text();
    // Exactly two, so the rest of the tree adds no complaint of its own.
    EXPECT_EQ(count_of(log, "screen map"), 2u) << log;
    EXPECT_NE(log.find("screen map, /stray.but leads to /screen_tm0l, which is not in the tree"), std::string::npos)
        << log;
    EXPECT_NE(log.find("screen map, /stray.lnk leads to /mouse/hand/nowhere, which is not in the tree"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("LOG_WARNING"), std::string::npos) << log;
}

TEST_F(screen_tree, a_screen_missing_from_the_tree_and_the_buttons_that_lead_to_it_are_logged)
{
    add_backgrounds();
    start_tree();
    // The check made during the build has already passed, so it is called again by hand once the
    // screen is gone.
    engine().root->remove(node(screen_path(screen_id::qi01)));
    EXPECT_FALSE(check_screen_links(engine()));
    const std::string log = log_text();
    EXPECT_NE(log.find("screen map, /screen_qi01 was not built"), std::string::npos) << log;
    EXPECT_NE(log.find("screen map, /screen_qi02/quiz.but leads to /screen_qi01, which is not in the tree"),
              std::string::npos)
        << log;
    // One line for the lost screen and one for the quiz button leading to it.
    EXPECT_EQ(count_of(log, "screen map"), 2u) << log;
}

TEST_F(screen_tree, a_run_ended_while_building_checks_no_links)
{
    // No disc at all: the menu's config.ini brings up the missing-file warning, Escape ends the
    // run there, and every screen after it is left out or empty.
    start(640, 480, build_screen_tree);
    EXPECT_TRUE(platform().missing_seen);
    platform().missing_seen = false;
    EXPECT_FALSE(engine().running);
    // This screen comes after the menu in the build order, so its absence shows that building
    // stopped early.
    EXPECT_EQ(node(screen_path(screen_id::hc01)), nullptr);
    // In a tree cut short, links to screens left out would all be reported, burying the real
    // cause.
    EXPECT_EQ(log_text().find("screen map"), std::string::npos) << log_text();
}

} // namespace
