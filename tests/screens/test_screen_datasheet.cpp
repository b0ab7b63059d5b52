// SPDX-License-Identifier: GPL-3.0-or-later
// The data sheets with their text panel and highlights, the vel sheet's movie buttons and
// character movies, and the mask screen.
#include "player/tbd_chains.h"
#include "screens/screen_datasheet.h"
#include "screens/screen_map.h"
#include "tests/screens/screen_fixture.h"

namespace {

// Builds sheets out of plain one-colour pictures and tells from single pixels what a screen shows.
// The colour is worked out from the part, sheet or movie number, so a pixel names the picture it
// came from. A test writes its files first, then starts the tree and sets a screen; moves and
// presses go in, and a frame runs before a pixel or the current screen is read. The pointer
// positions follow from the config text that the fixture or the test writes, so the two have to
// change together.
constexpr uint32_t sheet_background = 0x181818;
const char* const parts[] = {"body", "mask", "tool"};

// Parts 0 to 2 give 0x602000, 0x604000 and 0x606000. The mask test passes the mask numbers 1 to 6
// instead, up to 0x60E000.
uint32_t highlight_colour(int part)
{
    return 0x600000u + 0x2000u * uint32_t(part + 1);
}
// The part changes the low byte and the sheet the high one: part 2 of sheet 1 is 0x106060. The
// same part on two sheets thus differs, which shows up a picture read from the wrong directory.
uint32_t text_colour(int part, int sheet)
{
    return 0x006000u + 0x20u * uint32_t(part + 1) + 0x100000u * uint32_t(sheet);
}
uint32_t movie_button_colour(int n)
{
    return 0x0000C0u + 0x080000u * uint32_t(n);
}
uint32_t movie_colour(int n)
{
    return 0xC00000u + 0x0800u * uint32_t(n);
}

// The index in this list is the sheet number that add_sheet and text_colour take.
const screen_id sheets[] = {screen_id::dsvel01, screen_id::dsolb01, screen_id::dsfen01};
// Entry n - 1 belongs to movie button n, and vel_movies has the same order; changing one list
// alone makes a button's screen and colour disagree.
const screen_id character_screens[] = {screen_id::vel01, screen_id::vel02, screen_id::vel03,
                                       screen_id::vel04, screen_id::vel05, screen_id::vel06};
const char* const vel_movies[] = {"mov_ixtarn.avi", "mov_sulvat.avi", "mov_brennik.avi",
                                  "mov_quasto.avi", "mov_morvel.avi", "mov_zendri.avi"};

class data_sheet : public screen_fixture {
protected:
    // The figure at (100, 100): body, mask and tool are the rows 0-60, 60-120 and 120-180 of it;
    // each highlight picture colours its own row and is magenta elsewhere.
    void add_sheet(int sheet)
    {
        const std::string dir = screen_data_dir(screen_of(sheets[sheet]));
        std::string config = "img_vel_pos = 100 100\nimg_text_pos = 300 100\n"
                             "img_body_box = 0 0 60 60\nimg_mask_box = 0 60 60 120\nimg_tool_box = 0 120 60 180\n"
                             "but_esc_pos = 0 440\nbut_esc_box = 0 0 40 40\n";
        // The buttons start at x = 310, 370 and so on to 610 and are 40 wide, so 250 + 60 * n + 20
        // is the middle of button n.
        for (int n = 1; n <= 6; ++n)
            config += "but_movie" + std::to_string(n) + "_pos = " + std::to_string(250 + 60 * n) + " 300\nbut_movie" +
                      std::to_string(n) + "_box = 0 0 40 40\n";
        add_file(dir + "/config.ini", config);
        add_picture(dir + "/background.bmp", 640, 480, sheet_background);
        for (int p = 0; p < 3; ++p) {
            // Row 75 gives 75 / 60 = 1, so there only the mask's picture has its highlight colour.
            add_file(dir + "/img_vel_" + parts[p] + ".bmp",
                     make_test_bmp(60, 180, [p](int, int y) { return y / 60 == p ? highlight_colour(p) : magenta; }));
            add_picture(dir + "/img_text_" + parts[p] + ".bmp", 200, 100, text_colour(p, sheet));
        }
        for (int s = 2; s <= 3; ++s)
            add_picture(dir + "/but_esc." + std::to_string(s) + ".bmp", 40, 40, 0x404040);
        if (sheet == 0)
            for (int n = 1; n <= 6; ++n) {
                // Both pictures get the same colour, so a check on a movie button holds whether it
                // is focused or pressed.
                for (int s = 2; s <= 3; ++s)
                    add_picture(dir + "/but_movie" + std::to_string(n) + "." + std::to_string(s) + ".bmp", 40, 40,
                                movie_button_colour(n));
                // The movie lasts 0.5 s, which the tests outrun with six frames of 0.1 s.
                add_movie(vel_movies[n - 1], {movie_colour(n), 0, 0, 0.5f});
            }
    }

    // Presses the middle of row p: for p = 1 that is (130, 190), in the row from 160 to 220. The
    // pointer stays on the part afterwards, so a test that wants no highlight has to move it away.
    void press_part(int p)
    {
        move(130, 100 + 60 * p + 30);
        press(key_code::left_button);
        release(key_code::left_button);
        run_frames(1);
    }
    // A point inside the text pictures, which cover 300 to 500 by 100 to 200, clear of the figure
    // and the buttons.
    uint32_t panel() { return pixel(450, 150); }
    std::string current() { return engine().current_screen ? engine().current_screen->get_path() : "none"; }
};

TEST_F(data_sheet, the_text_panel_shows_the_last_part_pressed)
{
    add_sheet(0);
    start_tree();
    engine().set_screen(node(screen_path(screen_id::dsvel01)));
    move(600, 20);
    run_frames(1);
    EXPECT_EQ(panel(), sheet_background);
    EXPECT_EQ(pixel(150, 130), sheet_background);

    // Hovering lights the part up over the figure and leaves the panel alone.
    move(130, 100 + 60 + 30);
    run_frames(1);
    EXPECT_EQ(pixel(150, 170), highlight_colour(1));
    EXPECT_EQ(pixel(150, 130), sheet_background); // the key colour of the picture
    EXPECT_EQ(panel(), sheet_background);

    press_part(0);
    EXPECT_EQ(panel(), text_colour(0, 0));
    press_part(1);
    EXPECT_EQ(panel(), text_colour(1, 0));
    // A second press on the same part must keep its text, not switch it off.
    press_part(1);
    EXPECT_EQ(panel(), text_colour(1, 0));

    // The chosen text outlives a visit to the menu; the highlight does not return, as the pointer
    // is now off the figure.
    engine().set_screen(node(screen_path(screen_id::tm01)));
    run_frames(1);
    engine().set_screen(node(screen_path(screen_id::dsvel01)));
    move(600, 20);
    run_frames(1);
    EXPECT_EQ(panel(), text_colour(1, 0));
    EXPECT_EQ(pixel(150, 170), sheet_background);
}

TEST_F(data_sheet, every_sheet_reads_its_own_directory)
{
    for (int sheet = 0; sheet < 3; ++sheet)
        add_sheet(sheet);
    start_tree();
    for (int sheet = 0; sheet < 3; ++sheet) {
        engine().set_screen(node(screen_path(sheets[sheet])));
        // The same part is pressed on each sheet, so only the sheet's share of the colour differs:
        // 0x006060, 0x106060, 0x206060.
        press_part(2);
        EXPECT_EQ(panel(), text_colour(2, sheet)) << screen_of(sheets[sheet]).name;
        click(20, 460);
        run_frames(1);
        EXPECT_EQ(current(), screen_path(screen_id::tm01)) << screen_of(sheets[sheet]).name;
    }
}

TEST_F(data_sheet, the_cursor_is_drawn_above_the_movie_buttons)
{
    add_sheet(0);
    start_tree();
    engine().set_screen(node(screen_path(screen_id::dsvel01)));
    EXPECT_EQ(node(screen_path(screen_id::dsvel01))->children().back()->name(), "mouse.lnk");
    move(320, 310);
    run_frames(1);
    EXPECT_EQ(pixel(340, 330), movie_button_colour(1));
    // Both points lie in button 1, which covers 310 to 350 by 300 to 340. This one, (322, 313), is
    // also 5 pixels into the hand's picture, so the hand has to win over the button here.
    EXPECT_EQ(pixel(320 - 3 + 5, 310 - 2 + 5), hand_colour(0));
}

TEST_F(data_sheet, at_rest_the_sheet_needs_no_frames_but_the_hand_over_a_part_and_a_movie_do)
{
    add_sheet(0);
    start_tree();
    engine().set_screen(node(screen_path(screen_id::dsvel01)));
    // Looks up the current screen at each call, because the test goes to a movie's screen and
    // back.
    auto moving = [this] { return tbd_needs_every_frame_chain(engine().current_screen); };
    const int off_x = 600, off_y = 20; // over no button
    move(off_x, off_y);
    run_frames(2);
    EXPECT_FALSE(moving());
    move(130, 130); // the body: the hand cycles
    run_frames(1);
    EXPECT_TRUE(moving());
    move(off_x, off_y);
    run_frames(1);
    EXPECT_FALSE(moving());
    press_part(0); // the text panel changes at once and then stays
    move(off_x, off_y);
    run_frames(1);
    EXPECT_EQ(panel(), text_colour(0, 0));
    EXPECT_FALSE(moving());

    click(250 + 60 + 20, 320);
    run_frames(1);
    ASSERT_EQ(current(), screen_path(character_screens[0]));
    EXPECT_TRUE(moving()); // the movie plays, and its end is found by looking
    // No click is given, so after 0.6 s only the end of the movie can have brought the sheet back.
    run_frames(6, 0.1f);
    ASSERT_EQ(current(), screen_path(screen_id::dsvel01));
    // The pointer still rests on movie button 1 from the click, where the hand would cycle.
    move(off_x, off_y);
    run_frames(1);
    EXPECT_FALSE(moving());
}

TEST_F(data_sheet, a_character_movie_returns_to_the_sheet_when_clicked_or_over)
{
    add_sheet(0);
    start_tree();
    for (int n = 1; n <= 6; ++n) {
        engine().set_screen(node(screen_path(screen_id::dsvel01)));
        click(250 + 60 * n + 20, 320);
        run_frames(1);
        ASSERT_EQ(current(), screen_path(character_screens[n - 1]));
        // Full screen, and no cursor over it.
        EXPECT_EQ(pixel(5, 5), movie_colour(n));
        // The spot just below the click, where the hand would be seen if this screen drew it.
        EXPECT_EQ(pixel(250 + 60 * n + 20, 320 + 5), movie_colour(n));
        // Movies 1, 3 and 5 are left by a click, 2, 4 and 6 by running to their end.
        if (n % 2) {
            click(10, 10);
            run_frames(1);
        } else {
            run_frames(6, 0.1f);
        }
        EXPECT_EQ(current(), screen_path(screen_id::dsvel01)) << n;
    }
}

TEST_F(data_sheet, the_mask_screen_shows_the_text_of_the_last_mask_pressed)
{
    std::string config = "img_text_pos = 400 300\nbut_esc_pos = 0 440\nbut_esc_box = 0 0 40 40\n";
    for (int n = 1; n <= 6; ++n) {
        const std::string d = std::to_string(n);
        // Mask n covers x from 60 * n to 60 * n + 50, so mask_press, at 60 * n + 10, hits it.
        config += "but_mask" + d + "_pos = " + std::to_string(60 * n) + " 100\nbut_mask" + d + "_box = 0 0 50 50\n";
        // Opaque: the magenta half is drawn as it is.
        add_file("gfx/ms01/but_mask" + d + ".2.bmp",
                 make_test_bmp(50, 50, [n](int x, int) { return x < 25 ? highlight_colour(n) : magenta; }));
        add_picture("gfx/ms01/img_textmask" + d + ".bmp", 100, 60, text_colour(n, 0));
    }
    add_file("gfx/ms01/config.ini", config);
    add_picture("gfx/ms01/background.bmp", 640, 480, sheet_background);
    for (int s = 2; s <= 3; ++s)
        add_picture("gfx/ms01/but_esc." + std::to_string(s) + ".bmp", 40, 40, 0x404040);
    start_tree();
    engine().set_screen(node(screen_path(screen_id::ms01)));
    auto mask_press = [this](int n) {
        move(60 * n + 10, 110);
        press(key_code::left_button);
        release(key_code::left_button);
        run_frames(1);
    };
    move(600, 20);
    run_frames(1);
    EXPECT_EQ(pixel(450, 330), sheet_background);
    move(60 * 4 + 10, 110);
    run_frames(1);
    EXPECT_EQ(pixel(60 * 4 + 20, 140), highlight_colour(4));
    // x = 280 is column 40 of mask 4's picture, in the magenta half; x = 260 above is column 20,
    // in the coloured one.
    EXPECT_EQ(pixel(60 * 4 + 40, 140), magenta);
    EXPECT_EQ(pixel(450, 330), sheet_background);
    mask_press(3);
    EXPECT_EQ(pixel(450, 330), text_colour(3, 0));
    mask_press(5);
    EXPECT_EQ(pixel(450, 330), text_colour(5, 0));
    click(20, 460);
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node(screen_path(screen_id::tm01)));
}

} // namespace
