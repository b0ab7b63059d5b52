// SPDX-License-Identifier: GPL-3.0-or-later
// The exit screen with its web buttons and hidden sequence, the hidden screen, and the hand
// cursor that every screen shows.
#include "platform/system/tb_registry.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_settings.h"
#include "screens/mousehandnode.h"
#include "screens/screen_ex01.h"
#include "screens/screen_map.h"
#include "tests/screens/screen_fixture.h"

#include <algorithm>

namespace {

// Runs the exit screen on plain coloured pictures and checks it by pixels, by the path of the
// current screen and by whether the engine still runs. start_exit writes the files, starts the
// tree and enters the exit screen, so pictures for the web buttons have to be added before it. The
// tests then feed in pointer moves, presses, key codes or focus requests and run frames to let
// them act; those that end the run give it two frames after the input. The hand cursor is read on
// the same screen, at fixed offsets from the pointer.
constexpr uint32_t exit_colour = 0x303030, esc_focused = 0x00C000, esc_pressed = 0x008000;
constexpr uint32_t hidden_colour = 0x505050;
constexpr uint32_t first_key = uint32_t(tbd_settings::first_hidden_key);
constexpr uint32_t second_key = uint32_t(tbd_settings::second_hidden_key);

class exit_screen : public screen_fixture {
protected:
    // web_keys is appended to the exit screen's config.ini. The escape button covers 500 to 580 by
    // 400 to 440, and the hidden screen's button 20 to 70 both ways; the click positions in the
    // tests rely on these. After app_.reset() it can be called again for a second run.
    void start_exit(const std::string& web_keys = "")
    {
        add_picture("gfx/ex01/background.bmp", 640, 480, exit_colour);
        add_picture("gfx/ex01/but_esc.2.bmp", 80, 40, esc_focused);
        add_picture("gfx/ex01/but_esc.3.bmp", 80, 40, esc_pressed);
        add_file("gfx/ex01/config.ini", "but_esc_pos = 500 400\nbut_esc_box = 0 0 80 40\n" + web_keys);
        add_picture("gfx/hc01/background.bmp", 640, 480, hidden_colour);
        add_file("gfx/hc01/config.ini", "but_esc_pos = 20 20\nbut_esc_box = 0 0 50 50\n");
        start_tree();
        engine().set_screen(node(screen_path(screen_id::ex01)));
        exit = node_as<screen_ex01>(screen_path(screen_id::ex01));
        ASSERT_NE(exit, nullptr);
    }

    std::string current() { return engine().current_screen ? engine().current_screen->get_path() : "none"; }

    // Reads the option store itself and does not ask the engine, so a test sees what the next run
    // will find.
    static std::string read_stored_outlines()
    {
        std::string text;
        read_registry_value(brimdisc_registry_key, "window_outlines", text, 32);
        return text;
    }

    // Points into the tree of the present run; start_exit sets it again for each new one.
    screen_ex01* exit = nullptr;
};

TEST_F(exit_screen, web_buttons_share_one_position_and_one_box)
{
    // quorvane has no keys before any was read; tolvek has no box; keltavar half a box.
    start_exit("but_music_pos = 100 50\nbut_music_box = 0 0 60 30\n"
               "but_tolvek_pos = 200 50\n"
               "but_keltavar_pos = 300 50\nbut_keltavar_box = 1 2 3\n");
    struct row {
        const char* name;
        tb_point pos;
        tbd_box box;
        const char* url;
    };
    // The buttons are read in this order into one position and one box that carry over. Music sets
    // the box 0 0 60 30; tolvek has no box key and takes it whole; keltavar's 1 2 3 replaces three
    // numbers and the fourth stays 30. Quorvane comes before music and so keeps the zeros.
    const row rows[] = {
        {"quorvane", {0, 0}, {0, 0, 0, 0}, tbd_settings::url_quorvane},
        {"music", {100, 50}, {0, 0, 60, 30}, tbd_settings::url_music},
        {"tolvek", {200, 50}, {0, 0, 60, 30}, tbd_settings::url_tolvek},
        {"keltavar", {300, 50}, {1, 2, 3, 30}, tbd_settings::url_keltavar},
    };
    for (const row& r : rows) {
        auto button = node_as<tbd_urlnode>(screen_path(screen_id::ex01) + "/" + std::string(r.name) + ".url");
        ASSERT_NE(button, nullptr) << r.name;
        EXPECT_EQ(button->position.x, r.pos.x) << r.name;
        EXPECT_EQ(button->position.y, r.pos.y) << r.name;
        EXPECT_EQ(button->box.x0, r.box.x0) << r.name;
        EXPECT_EQ(button->box.y0, r.box.y0) << r.name;
        EXPECT_EQ(button->box.x1, r.box.x1) << r.name;
        EXPECT_EQ(button->box.y1, r.box.y1) << r.name;
        EXPECT_EQ(button->url, r.url);
    }
}

TEST_F(exit_screen, a_web_button_shows_its_pictures_ends_the_run_and_leaves_its_address)
{
    std::string keys;
    int x = 20;
    for (const char* name : {"quorvane", "music", "tolvek", "keltavar"}) {
        const std::string base = std::string("but_") + name;
        // The buttons start at x = 20, 120, 220 and 320 and are 60 wide, so the pointer at (150,
        // 60) is over music alone.
        keys += base + "_pos = " + std::to_string(x) + " 50\n" + base + "_box = 0 0 60 30\n";
        add_picture("gfx/ex01/" + base + ".2.bmp", 60, 30, 0x0000F0);
        // Keyed: the pressed look is an outline with a transparent middle.
        add_file("gfx/ex01/" + base + ".3.bmp",
                 make_test_bmp(60, 30, [](int px, int py) { return px < 4 || py < 4 ? 0x0000A0u : magenta; }));
        x += 100;
    }
    start_exit(keys);
    move(150, 60);
    run_frames(1);
    EXPECT_EQ(pixel(170, 75), 0x0000F0u);
    EXPECT_EQ(pixel(40, 70), exit_colour);
    press(key_code::left_button);
    run_frames(1);
    EXPECT_EQ(pixel(121, 51), 0x0000A0u);
    // (170, 75) is pixel (50, 25) of music's picture, in the keyed middle. The background shows
    // there, so the focused picture is not drawn below the pressed one.
    EXPECT_EQ(pixel(170, 75), exit_colour);
    // The press alone must not leave the screen; the button acts on the release.
    EXPECT_TRUE(engine().running);
    release(key_code::left_button);
    run_frames(2);
    EXPECT_FALSE(engine().running);
    EXPECT_EQ(engine().interface->exit_address, tbd_settings::url_music);
}

TEST_F(exit_screen, the_escape_button_shows_only_its_focused_and_pressed_pictures_and_quits)
{
    start_exit();
    move(10, 10);
    run_frames(1);
    // Only pictures 2 and 3 exist, so without focus the background shows where the button is.
    EXPECT_EQ(pixel(520, 420), exit_colour);
    move(520, 420);
    run_frames(1);
    EXPECT_EQ(pixel(540, 430), esc_focused);
    press(key_code::left_button);
    run_frames(1);
    EXPECT_EQ(pixel(540, 430), esc_pressed);
    EXPECT_TRUE(engine().running);
    release(key_code::left_button);
    run_frames(2);
    EXPECT_FALSE(engine().running);
    EXPECT_EQ(current(), screen_path(screen_id::quit));
}

TEST_F(exit_screen, the_hidden_sequence_and_what_resets_it)
{
    enum step { first, second, other, click_free, leave_and_return };
    struct row {
        const char* what;
        std::vector<step> steps;
        bool hidden;
    };
    // What the rows pin down: the two keys must follow each other, and a click on free space
    // completes them. Pressing the first key again keeps the sequence alive, while pressing the
    // second key again breaks it, and so does another key in between. A click between the keys
    // does no harm.
    const row rows[] = {
        {"first, second, click", {first, second, click_free}, true},
        {"another key between", {first, other, second, click_free}, false},
        {"wrong order", {second, first, click_free}, false},
        {"a click between the keys", {first, click_free, second, click_free}, true},
        {"first key twice", {first, first, second, click_free}, true},
        {"second key twice", {first, second, second, click_free}, false},
        {"no click", {first, second}, false},
        {"screen left and entered again", {first, second, leave_and_return, click_free}, false},
    };
    start_exit();
    for (const row& r : rows) {
        engine().set_screen(node(screen_path(screen_id::ex01)));
        for (step s : r.steps) {
            if (s == first || s == second || s == other) {
                const uint32_t code = s == first ? first_key : s == second ? second_key : uint32_t('X');
                press(code);
                release(code);
            } else if (s == click_free) {
                // Free space: the escape button starts at x = 500, and no web button has a box
                // here.
                click(300, 200);
            } else {
                // No frame runs on the menu between the two calls, so the change of screen alone
                // has to clear the sequence.
                engine().set_screen(node(screen_path(screen_id::tm01)));
                engine().set_screen(node(screen_path(screen_id::ex01)));
            }
            // A frame after each step lets the screen take the steps one by one, in the order of
            // the row.
            run_frames(1);
        }
        EXPECT_EQ(current(), r.hidden ? screen_path(screen_id::hc01) : screen_path(screen_id::ex01)) << r.what;
        if (r.hidden) {
            EXPECT_EQ(pixel(400, 300), hidden_colour) << r.what;
        }
    }
}

// Keys alone: after the hidden keys a spot of free space becomes a focus target, first in
// reading order, and Return (its request before its key event, as the keyboard queues them)
// clicks it before its own code reaches the screen.
TEST_F(exit_screen, keys_alone_reach_the_hidden_screen_through_a_spot_of_free_space)
{
    start_exit();
    auto ask = [&](tb_nav_request::kind_t kind) {
        tb_nav_request r;
        r.kind = kind;
        platform().input().push_nav(r);
    };
    std::vector<tbd_box> boxes;
    exit->focus_boxes({0, 0}, boxes);
    EXPECT_TRUE(boxes.empty()) << "no free spot before the sequence";
    for (uint32_t code : {first_key, second_key}) {
        press(code);
        release(code);
    }
    // The keys act in a frame, so the spot can be asked for only after one.
    run_frames(1);
    exit->focus_boxes({0, 0}, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    // The position and box from start_exit added up: 500 + 80 and 400 + 40. A spot that ends left
    // of 500 or above 400 cannot touch the button.
    const tbd_box esc{500, 400, 580, 440};
    EXPECT_TRUE(boxes[0].x1 <= esc.x0 || boxes[0].y1 <= esc.y0) << "the spot is free";
    // A single step has to land on the spot; if the escape button came first, activating it would
    // end the run.
    ask(tb_nav_request::next);
    ask(tb_nav_request::activate);
    // If code 13 reached the screen before the click, it would break the sequence as a further key
    // does in the table above.
    press(13);
    release(13);
    run_frames(2);
    EXPECT_EQ(current(), screen_path(screen_id::hc01));
    EXPECT_EQ(pixel(400, 300), hidden_colour);
}

// F7's outlines: off at first, drawn over the picture in white on black around every place a
// click reaches once shown, and kept in the option store for the next run.
TEST_F(exit_screen, outlines_show_with_their_key_and_the_choice_is_kept)
{
    start_exit();
    // The pointer stays off the escape button, as its focused picture would otherwise change the
    // pixels read below.
    move(300, 200);
    run_frames(1);
    // The escape button at 500, 400, 80 x 40: its outline's white line lies one pixel inside.
    EXPECT_EQ(pixel(540, 401), exit_colour);
    EXPECT_EQ(read_stored_outlines(), "");
    tb_nav_request r;
    r.kind = tb_nav_request::toggle_outlines;
    platform().input().push_nav(r);
    run_frames(1);
    EXPECT_EQ(pixel(540, 401), 0xFFFFFFu);
    EXPECT_EQ(pixel(540, 400), 0x000000u);
    EXPECT_EQ(pixel(540, 420), exit_colour) << "only the outline";
    EXPECT_EQ(read_stored_outlines(), "shown");
    // Ends the first run, so the second can learn the choice only from the option store.
    app_.reset();
    start_exit();
    run_frames(1);
    EXPECT_EQ(pixel(540, 401), 0xFFFFFFu) << "shown again in the next run";
    platform().input().push_nav(r);
    run_frames(1);
    EXPECT_EQ(pixel(540, 401), exit_colour);
    EXPECT_EQ(read_stored_outlines(), "hidden");
}

TEST_F(exit_screen, the_escape_button_ends_the_run_in_the_middle_of_the_sequence)
{
    start_exit();
    press(first_key);
    press(second_key);
    // Both keys are in, so a click on free space would now open the hidden screen. On the escape
    // button, the button has to win.
    click(520, 420);
    run_frames(2);
    EXPECT_FALSE(engine().running);
    EXPECT_EQ(current(), screen_path(screen_id::quit));
}

TEST_F(exit_screen, the_hidden_screens_button_ends_the_run)
{
    start_exit();
    // Enters the hidden screen directly, so this test does not depend on the key sequence.
    engine().set_screen(node(screen_path(screen_id::hc01)));
    click(30, 30);
    run_frames(2);
    EXPECT_FALSE(engine().running);
    EXPECT_EQ(current(), screen_path(screen_id::quit));
}

TEST_F(exit_screen, the_hand_rests_off_buttons_and_cycles_every_0_07_seconds_over_one)
{
    start_exit();
    // The hand is drawn 3 pixels left of and 2 above the pointer; its cells' right halves are
    // transparent.
    auto hand_at = [this](int x, int y) { return pixel(x - 3 + 5, y - 2 + 5); };
    move(300, 200);
    // 0.15 s is more than two cells' time, so a hand that cycled off the buttons would no longer
    // show cell 0.
    run_frames(3, 0.05f);
    EXPECT_EQ(hand_at(300, 200), hand_colour(0));
    EXPECT_EQ(pixel(300 - 3 + 20, 200 - 2 + 5), exit_colour);

    // Over the escape button: 0.035 s into the first frame, then steps of 0.07 s, each frame
    // lands in the middle of one cell's time.
    move(520, 420);
    run_frames(1, 0.035f);
    std::vector<uint32_t> seen{hand_at(520, 420)};
    for (int i = 0; i < 11; ++i) {
        run_frames(1, 0.07f);
        seen.push_back(hand_at(520, 420));
    }
    std::vector<uint32_t> expected;
    // Frame i falls at 0.035 + 0.07 * i seconds. With ten cells, frames 10 and 11, at 0.735 and
    // 0.805 s, show cells 0 and 1 again.
    for (int i = 0; i < 12; ++i)
        expected.push_back(hand_colour(i % 10));
    EXPECT_EQ(seen, expected);

    // Off the button it rests, and back on it starts again from the first cell.
    move(300, 200);
    run_frames(1, 0.07f);
    EXPECT_EQ(hand_at(300, 200), hand_colour(0));
    move(520, 420);
    run_frames(1, 0.035f);
    // Had the earlier 0.805 s of hovering been kept, the hand would go on from there and be past
    // cell 0.
    EXPECT_EQ(hand_at(520, 420), hand_colour(0));
    run_frames(1, 0.07f);
    EXPECT_EQ(hand_at(520, 420), hand_colour(1));
}

TEST_F(exit_screen, after_the_longest_hover_the_hand_still_shows_one_of_its_cells)
{
    start_exit();
    auto hand = node_as<mousehandnode>(screen_path(screen_id::mouse) + "/hand");
    ASSERT_NE(hand, nullptr);
    move(520, 420);
    // The hover has to begin before its time is overwritten, because coming onto a button starts
    // the cycle anew.
    run_frames(1, 0.035f);
    // Far more cells than an int counts.
    hand->hover_time = 1e9f;
    run_frames(1, 0.07f);
    std::vector<uint32_t> cells;
    // Any of the ten cells will do: near 1e9 a float moves in steps of 64, so the 0.07 s of the
    // frame is lost and no exact cell can be expected.
    for (int i = 0; i < 10; ++i)
        cells.push_back(hand_colour(i));
    EXPECT_NE(std::find(cells.begin(), cells.end(), pixel(520 - 3 + 5, 420 - 2 + 5)), cells.end());
}

} // namespace
