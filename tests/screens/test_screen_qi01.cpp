// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz: the overlays of the answer under the pointer and the chosen one, judging, the
// try-again picture and the contest button that stays once solved; the quiz intro.
#include "player/tbd_settings.h"
#include "screens/screen_map.h"
#include "screens/screen_qi01.h"
#include "tests/screens/screen_fixture.h"

namespace {

// Plays the quiz by pointer and checks the overlays, marks and pictures by single pixels, along
// with chosen_answers and solved. start_quiz lays out four questions 90 pixels apart with three
// answers each, and gives each overlay and mark its own colour. Tests then go through choose,
// which presses an answer, and submit_answers, which judges all four and moves the pointer off the
// buttons. Choices, marks and the solved state belong to the quiz screen and outlast both a submit
// and a visit to another screen, so the order of steps within a test matters.
constexpr uint32_t quiz_background = 0x202020, tryagain_colour = 0xE0E000;
constexpr uint32_t url_normal = 0x00E0E0, url_focused = 0x00A0A0;

// Red carries the question, green the answer and blue the state, from 0x303030 for (0, 0, 0) to
// 0xC09090 for (3, 2, 2). None of them equals the background 0x202020.
uint32_t overlay_colour(int q, int a, int v)
{
    return uint32_t((q + 1) * 0x300000 + (a + 1) * 0x003000 + (v + 1) * 0x30);
}
// The high bytes tell right from wrong and the lowest one the question, so a mark drawn beside the
// wrong question is noticed too.
uint32_t result_colour(int q, bool right)
{
    return right ? 0x00F000u + uint32_t(q) : 0xF00000u + uint32_t(q);
}

int anchor_y(int q)
{
    return 40 + 90 * q;
}

class quiz : public screen_fixture {
protected:
    void start_quiz()
    {
        std::string config = "but_esc_pos = 0 440\nbut_esc_box = 0 0 40 40\n"
                             "but_submit_pos = 450 420\nbut_submit_box = 0 0 100 40\n"
                             "img_tryagain_pos = 200 420\n"
                             "but_url_pos = 560 420\nbut_url_box = 0 0 60 40\n";
        for (int q = 0; q < 4; ++q) {
            const std::string qd = std::to_string(q + 1);
            config += "but_answer_" + qd + "a_pos = 40 " + std::to_string(anchor_y(q)) + "\n";
            config += "img_result_" + qd + "_pos = 400 " + std::to_string(anchor_y(q)) + "\n";
            for (int a = 0; a < 3; ++a) {
                const std::string letter(1, char('a' + a));
                config += "but_answer_" + qd + letter + "_box = " + std::to_string(120 * a) + " 0 " +
                          std::to_string(120 * a + 100) + " 40\n";
                for (int v = 0; v < 3; ++v)
                    add_picture("gfx/qi01/but_answer_" + qd + letter + "." + std::to_string(v + 2) + ".bmp", 340, 40,
                                overlay_colour(q, a, v));
            }
            add_picture("gfx/qi01/img_result_correct." + qd + ".bmp", 160, 28, result_colour(q, true));
            add_picture("gfx/qi01/img_result_wrong." + qd + ".bmp", 160, 28, result_colour(q, false));
        }
        add_file("gfx/qi01/config.ini", config);
        add_picture("gfx/qi01/background.bmp", 640, 480, quiz_background);
        add_file("gfx/qi01/img_tryagain.bmp",
                 make_test_bmp(200, 40, [](int x, int) { return x < 100 ? tryagain_colour : magenta; }));
        add_picture("gfx/qi01/img_url.1.bmp", 60, 40, url_normal);
        add_picture("gfx/qi01/img_url.2.bmp", 60, 40, url_focused);
        for (const char* b : {"esc", "submit"})
            for (int s = 2; s <= 3; ++s)
                add_picture("gfx/qi01/but_" + std::string(b) + "." + std::to_string(s) + ".bmp", 100, 40, 0x404040);
        start_tree();
        engine().set_screen(node(screen_path(screen_id::qi01)));
        the_quiz = node_as<screen_qi01>(screen_path(screen_id::qi01));
        ASSERT_NE(the_quiz, nullptr);
    }

    // The middle of answer a of question q.
    void point_at(int q, int a) { move(40 + 120 * a + 50, anchor_y(q) + 20); }
    // What question q's overlay shows, seen at its right end, away from the cursor.
    uint32_t overlay(int q) { return pixel(40 + 330, anchor_y(q) + 35); }
    uint32_t result(int q) { return pixel(400 + 150, anchor_y(q) + 20); }
    // Leaves the pointer on the answer, so the overlay seen next is the hovered one until the
    // pointer moves away.
    void choose(int q, int a)
    {
        point_at(q, a);
        press(key_code::left_button);
        release(key_code::left_button);
        run_frames(1);
    }
    void submit_answers()
    {
        click(500, 440);
        // Off every button and answer, so that no hover picture mixes into the checks that follow.
        move(300, 470);
        run_frames(2);
    }

    screen_qi01* the_quiz = nullptr;
};

TEST_F(quiz, overlays_follow_the_pointer_and_the_choice)
{
    start_quiz();
    move(300, 470);
    run_frames(1);
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(overlay(q), quiz_background) << q;

    point_at(0, 0);
    run_frames(1);
    EXPECT_EQ(overlay(0), overlay_colour(0, 0, 0));
    EXPECT_EQ(overlay(1), quiz_background);

    press(key_code::left_button);
    run_frames(1);
    // The choice is made by the press itself; the button is still held down here.
    EXPECT_EQ(the_quiz->chosen_answers[0], 0);
    EXPECT_EQ(overlay(0), overlay_colour(0, 0, 1));
    release(key_code::left_button);
    move(300, 470);
    run_frames(1);
    EXPECT_EQ(overlay(0), overlay_colour(0, 0, 2));

    // Over b while a is chosen: only the hover of b.
    point_at(0, 1);
    run_frames(1);
    // A question shows one overlay at a time, and the hovered answer goes before the chosen one.
    EXPECT_EQ(overlay(0), overlay_colour(0, 1, 0));
    // A second choice replaces the first.
    press(key_code::left_button);
    release(key_code::left_button);
    move(300, 470);
    run_frames(1);
    // Each question holds a single choice, and question 2 is untouched by what happens in question
    // 1.
    EXPECT_EQ(the_quiz->chosen_answers[0], 1);
    EXPECT_EQ(overlay(0), overlay_colour(0, 1, 2));
    EXPECT_EQ(overlay(1), quiz_background);
}

// The twelve answers are focus targets of their own, in reading order question by question, and
// activating one chooses it as a click does.
TEST_F(quiz, the_answers_are_focus_targets_and_activating_one_chooses_it)
{
    start_quiz();
    std::vector<tbd_box> boxes;
    the_quiz->focus_boxes({0, 0}, boxes);
    ASSERT_EQ(boxes.size(), 12u);
    EXPECT_EQ(boxes[1].centre().x, 40 + 120 + 50);
    EXPECT_EQ(boxes[3].centre().y, anchor_y(1) + 20);
    // Tab to the first answer of question 0, then Down to question 1's first, Right to its b.
    for (auto kind : {tb_nav_request::next, tb_nav_request::down, tb_nav_request::right, tb_nav_request::activate}) {
        tb_nav_request r;
        r.kind = kind;
        platform().input().push_nav(r);
    }
    run_frames(1);
    EXPECT_EQ(the_quiz->chosen_answers[1], 1);
    EXPECT_EQ(the_quiz->chosen_answers[0], screen_qi01::no_answer);
}

TEST_F(quiz, the_hand_animates_over_answers)
{
    start_quiz();
    point_at(2, 2);
    run_frames(1, 0.035f);
    run_frames(1, 0.07f);
    // 0.035 + 0.07 s is the middle of the second cell's time. The pointer is at (330, 240), on
    // answer c of the third question, and the sample is taken in the hand's opaque half.
    EXPECT_EQ(pixel(40 + 240 + 50 - 3 + 5, anchor_y(2) + 20 - 2 + 5), hand_colour(1));
}

TEST_F(quiz, judging_try_again_and_the_contest_button_that_stays)
{
    start_quiz();
    move(300, 470);
    run_frames(1);
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(result(q), quiz_background) << q;
    EXPECT_EQ(pixel(210, 430), quiz_background);

    // Nothing chosen: all wrong, try again.
    submit_answers();
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(result(q), result_colour(q, false)) << q;
    EXPECT_EQ(pixel(210, 430), tryagain_colour);
    EXPECT_EQ(pixel(350, 430), quiz_background); // the key colour shows the background
    EXPECT_EQ(pixel(580, 440), quiz_background);

    // Three right, one wrong: still try again.
    const auto& right = tbd_settings::correct_answers;
    for (int q = 0; q < 4; ++q)
        choose(q, q == 3 ? (right[3] + 1) % 3 : right[size_t(q)]);
    submit_answers();
    EXPECT_EQ(result(0), result_colour(0, true));
    EXPECT_EQ(result(3), result_colour(3, false));
    EXPECT_EQ(pixel(210, 430), tryagain_colour);
    EXPECT_FALSE(the_quiz->solved);

    choose(3, right[3]);
    submit_answers();
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(result(q), result_colour(q, true)) << q;
    EXPECT_EQ(pixel(210, 430), quiz_background);
    EXPECT_EQ(pixel(580, 440), url_normal);
    EXPECT_TRUE(the_quiz->solved);

    // A wrong submit after the solve changes the marks only; leaving and coming back keeps all.
    choose(1, (right[1] + 1) % 3);
    submit_answers();
    engine().set_screen(node(screen_path(screen_id::tm01)));
    run_frames(1);
    engine().set_screen(node(screen_path(screen_id::qi01)));
    run_frames(1);
    EXPECT_EQ(result(1), result_colour(1, false));
    EXPECT_EQ(overlay(1), overlay_colour(1, (right[1] + 1) % 3, 2));
    EXPECT_EQ(pixel(210, 430), quiz_background);
    EXPECT_EQ(pixel(580, 440), url_normal);

    // The contest button: focused picture under the pointer; a click ends the run for the page.
    move(590, 450);
    run_frames(1);
    EXPECT_EQ(pixel(615, 455), url_focused);
    press(key_code::left_button);
    release(key_code::left_button);
    run_frames(2);
    EXPECT_FALSE(engine().running);
    EXPECT_EQ(engine().interface->exit_address, tbd_settings::url_contest);
}

TEST_F(quiz, the_intro_leads_to_the_quiz_and_back_to_the_menu)
{
    add_file("gfx/qi02/config.ini", "but_esc_pos = 0 440\nbut_esc_box = 0 0 40 40\n"
                                    "but_quiz_pos = 300 200\nbut_quiz_box = 0 0 100 50\n");
    add_picture("gfx/qi02/background.bmp", 640, 480, 0x112233);
    for (const char* b : {"esc", "quiz"})
        for (int s = 2; s <= 3; ++s)
            add_picture("gfx/qi02/but_" + std::string(b) + "." + std::to_string(s) + ".bmp", 100, 50, 0x445566);
    add_picture("gfx/qi01/background.bmp", 640, 480, quiz_background);
    start_tree();
    engine().set_screen(node(screen_path(screen_id::qi02)));
    click(350, 220);
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node(screen_path(screen_id::qi01)));
    engine().set_screen(node(screen_path(screen_id::qi02)));
    click(20, 460);
    run_frames(1);
    EXPECT_EQ(engine().current_screen, node(screen_path(screen_id::tm01)));
}

} // namespace
