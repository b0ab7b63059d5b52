// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz and its intro. The questions are sums whose right answer sits at the place the
// settings name, and the pictures mark it, so the quiz can be solved by looking.
#include "player/tbd_settings.h"
#include "tools/demodisc/demo_config.h"
#include "tools/demodisc/demo_screens.h"
#include "tools/demodisc/demo_style.h"
#include "tools/demodisc/demo_words.h"

namespace {

// Makes the quiz and its intro: backgrounds, overlay and button pictures, result badges and both
// config files. quiz_block draws one question, unmarked for the background and marked for the
// overlays, so the two match everywhere but in the marked answer. Pictures and config take their
// boxes from the same demo_layout, which keeps what is painted and what is clickable together.
// Pictures are made per language, while the config files belong to no language. The sums here are
// 4, 7, 6 and 9.
constexpr int summands[4][2] = {{2, 2}, {3, 4}, {5, 1}, {6, 3}};

// Questions count from 0 in the code but from 1 in file names, config keys and shown text.
std::string digit(int q)
{
    return std::to_string(q + 1);
}

char letter(int a)
{
    return char('a' + a);
}

// The answers of question q: the sum at the right answer's place, its neighbours around it.
int answer_value(int q, int a)
{
    // At the right place the last two terms cancel and leave the sum. For 3 + 4 with the right
    // answer at place 2, the answers are 5, 6 and 7; at place 0 they would be 7, 8 and 9. The
    // three always differ, so exactly one is right.
    return summands[q][0] + summands[q][1] + a - tbd_settings::correct_answers[size_t(q)];
}

// One question block. mark: -1 none; otherwise the answer marked, with style 2 (under the
// pointer), 3 (chosen, under the pointer) or 4 (chosen), the digits of the overlay files.
demo_canvas quiz_block(demo_painter& p, const demo_words& w, int q, int mark, int style)
{
    const demo_layout& l = p.layout();
    const demo_box block = l.quiz_blocks[size_t(q)];
    demo_canvas c(block.width(), block.height(), {24, 40, 48});
    c.frame({0, 0, c.width(), c.height()}, 1, demo_dim_text);
    const std::string question = w.question + " " + digit(q) + ": " + std::to_string(summands[q][0]) + " + " +
                                 std::to_string(summands[q][1]) + " = ?";
    p.font().draw(c, l.quiz_answers[0].x0, 4, question, l.text_size + 2, demo_text_colour);
    for (int a = 0; a < 3; ++a) {
        const demo_box b = l.quiz_answers[size_t(a)];
        // A mark of -1 matches no answer, so all three get the thin frame.
        if (a == mark) {
            // The fill tells whether the answer is chosen and the frame whether the pointer is on
            // it, so style 3 combines the pressed fill with the focus frame.
            c.fill(b, style == 2 ? demo_focus_fill : demo_press_fill);
            c.frame(b, 2, style == 4 ? demo_press_frame : demo_focus_frame);
        } else {
            c.frame(b, 1, demo_zone_frame);
        }
        std::string text = std::string(1, letter(a)) + ")  " + std::to_string(answer_value(q, a));
        if (a == mark)
            text += style == 2 ? "   [hover]" : style == 3 ? "   [chosen, hover]" : "   [chosen]";
        p.font().draw(c, b.x0 + 8, b.y0 + (b.height() - p.font().line_height(l.text_size)) / 2, text, l.text_size,
                      demo_text_colour);
        // Painted whatever the mark is, so an overlay laid over the background keeps the hint.
        if (a == tbd_settings::correct_answers[size_t(q)]) {
            // The tick is a square half as high as the answer, 6 pixels from its right edge. For a
            // height of 30 it is 15 wide and runs from y0 + 7 to y0 + 22.
            const int side = b.height() / 2;
            const demo_box tick{b.x1 - side - 6, b.y0 + side / 2, b.x1 - 6, b.y0 + side / 2 + side};
            c.fill(tick, demo_right_mark);
            // Text is drawn from its left edge, so the word is measured first to make it end 6
            // pixels before the tick, whatever its length in the language.
            const int tw = p.font().width(w.right, l.label_size - 2);
            p.font().draw(c, tick.x0 - tw - 6, b.y0 + (b.height() - p.font().line_height(l.label_size - 2)) / 2,
                          w.right, l.label_size - 2, demo_right_mark);
        }
    }
    return c;
}

demo_canvas quiz_background(demo_painter& p, const demo_words& w)
{
    const demo_layout& l = p.layout();
    demo_canvas c =
        p.screen(screen_of(screen_id::qi01).name, "gfx/qi01/background.bmp", {20, 70, 80}, {8, 25, 30}, w.language);
    for (int q = 0; q < 4; ++q) {
        const demo_box b = l.quiz_blocks[size_t(q)];
        c.paste(quiz_block(p, w, q, -1, 0), b.x0, b.y0);
        // An empty frame on the same box whose corner the config gives as the badge's position.
        c.frame(l.quiz_results[size_t(q)], 1, demo_dim_text);
    }
    p.zone(c, l.quiz_submit, "submit.but", w.submit);
    p.zone(c, l.quiz_url, "url.url", "(shown once solved)");
    p.zone(c, l.quiz_esc, "esc.but", demo_escape_of(screen_id::qi01));
    return c;
}

} // namespace

void demo_make_quiz(demo_disc& disc, demo_painter& p, demo_lang lang)
{
    const demo_layout& l = p.layout();
    const demo_words& w = demo_words_for(lang);
    const demo_place loose{lang, l.res};
    demo_add_bmp(disc, {lang, l.res, 0}, "gfx/qi01/background.bmp", quiz_background(p, w));
    // Gives 36 pictures, each a whole question block and not just the answer. Question 0, answer
    // 1, style 3 becomes but_answer_1b.3.bmp.
    for (int q = 0; q < 4; ++q)
        for (int a = 0; a < 3; ++a)
            for (int style = 2; style <= 4; ++style)
                demo_add_bmp(disc, {lang, l.res, 0},
                             "gfx/qi01/but_answer_" + digit(q) + letter(a) + "." + std::to_string(style) + ".bmp",
                             quiz_block(p, w, q, a, style));
    // No state 1 here: the normal look of these two is the zone painted into the background. The
    // same boxes are used for both, so the pictures cover the zones exactly.
    for (int state = 2; state <= 3; ++state) {
        const std::string suffix = "." + std::to_string(state) + ".bmp";
        demo_add_bmp(disc, loose, "gfx/qi01/but_submit" + suffix, p.button(l.quiz_submit, w.submit, state, false));
        demo_add_bmp(disc, loose, "gfx/qi01/but_esc" + suffix, p.button(l.quiz_esc, "esc.but", state, false));
    }
    // Unlike the buttons above, this one has a normal picture and no pressed one, and it is keyed,
    // so its margin lets the background through.
    for (int state = 1; state <= 2; ++state)
        demo_add_bmp(disc, loose, "gfx/qi01/img_url." + std::to_string(state) + ".bmp",
                     p.button(l.quiz_url, w.contest, state, true));

    // The intro: a picture with the way into the quiz.
    demo_canvas intro =
        p.screen(screen_of(screen_id::qi02).name, "gfx/qi02/background.bmp", {30, 90, 90}, {10, 30, 30}, w.language);
    p.font().draw_centred(intro, {0, l.height / 4, l.width, l.height / 4 + 2 * l.title_size}, w.quiz_intro,
                          l.title_size, demo_text_colour);
    p.zone(intro, l.intro_quiz, "quiz.but", w.start_quiz);
    p.zone(intro, l.intro_esc, "esc.but", demo_escape_of(screen_id::qi02));
    const demo_place pack{lang, l.res, 0};
    // demo_add_bmp encodes the canvas at once, so all painting on the intro has to come before
    // this call.
    demo_add_bmp(disc, pack, "gfx/qi02/background.bmp", intro);
    for (int state = 2; state <= 3; ++state) {
        const std::string suffix = "." + std::to_string(state) + ".bmp";
        demo_add_bmp(disc, pack, "gfx/qi02/but_quiz" + suffix, p.button(l.intro_quiz, w.start_quiz, state, false));
        demo_add_bmp(disc, pack, "gfx/qi02/but_esc" + suffix, p.button(l.intro_esc, "esc.but", state, false));
    }
}

void demo_make_quiz_config(demo_disc& disc, demo_painter& p)
{
    const demo_layout& l = p.layout();
    demo_config quiz("gfx/qi01/config.ini: quiz");
    quiz.button("but_esc", l.quiz_esc);
    for (int q = 0; q < 4; ++q) {
        const demo_box block = l.quiz_blocks[size_t(q)];
        // Only the "a" answer gets a position, the corner of the whole block. The answer boxes are
        // relative to that corner, so the same three are written for each question. With a block
        // at (40, 60), a box from (10, 30) to (200, 50) lies at (50, 90) to (240, 110) on the
        // screen.
        quiz.pos("but_answer_" + digit(q) + "a_pos", block.x0, block.y0);
        for (int a = 0; a < 3; ++a)
            quiz.box("but_answer_" + digit(q) + letter(a) + "_box", l.quiz_answers[size_t(a)]);
        quiz.pos("img_result_" + digit(q) + "_pos", l.quiz_results[size_t(q)].x0, l.quiz_results[size_t(q)].y0);
    }
    quiz.button("but_submit", l.quiz_submit);
    quiz.pos("img_tryagain_pos", l.quiz_tryagain.x0, l.quiz_tryagain.y0);
    quiz.button("but_url", l.quiz_url);
    disc.add({demo_lang::none, l.res}, "gfx/qi01/config.ini", quiz.text());

    demo_config intro("gfx/qi02/config.ini: quiz intro");
    intro.button("but_esc", l.intro_esc);
    intro.button("but_quiz", l.intro_quiz);
    disc.add({demo_lang::none, l.res}, "gfx/qi02/config.ini", intro.text());
}

// The files carry no resolution, so a call for each resolution would add the same names again. The
// pictures have fixed sizes, but the text size still comes from the layout of the painter passed
// in.
void demo_make_quiz_badges(demo_disc& disc, demo_painter& p, demo_lang lang)
{
    const demo_words& w = demo_words_for(lang);
    const int size = p.layout().label_size;
    for (int q = 0; q < 4; ++q)
        for (bool right : {true, false}) {
            demo_canvas c(demo_result_width, demo_result_height, right ? demo_right_mark : demo_wrong_mark);
            c.frame({0, 0, c.width(), c.height()}, 2, demo_text_colour);
            p.font().draw_centred(c, {0, 0, c.width(), c.height()},
                                  w.question + " " + digit(q) + ": " + (right ? w.correct : w.wrong), size,
                                  demo_text_colour);
            demo_add_bmp(disc, {lang, demo_res::none, 0},
                         "gfx/qi01/img_result_" + std::string(right ? "correct." : "wrong.") + digit(q) + ".bmp", c);
        }
    // Keyed: the background shows round the panel.
    demo_canvas t(demo_tryagain_width, demo_tryagain_height, demo_magenta);
    // Leaves 5 pixels of the key colour on each side, so the panel itself is 230 x 40 of the 240 x
    // 50 picture.
    const demo_box inner = demo_box{0, 0, t.width(), t.height()}.inset(5);
    t.fill(inner, demo_wrong_mark);
    t.frame(inner, 2, demo_text_colour);
    p.font().draw_centred(t, inner, w.try_again + "  (img_tryagain)", p.layout().title_size - 4, demo_text_colour);
    demo_add_bmp(disc, {lang, demo_res::none}, "gfx/qi01/img_tryagain.bmp", t);
}
