// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_qi01.h"

#include "input/tb_input_server.h"
#include "player/tbd_application.h"
#include "player/tbd_button_builders.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_settings.h"
#include "player/tbd_texnode.h"
#include "screens/screen_parts.h"

namespace {

// Runs the quiz: it builds the answer areas and pictures, follows the pointer and judges the
// choices. build fills tables indexed by question and answer, which the other methods read.
// on_pointer notes the answer under the pointer, on_press stores it as that question's choice, and
// update picks the matching picture. The submit button calls judge, which compares the choices
// with the correct answers and shows a result for each question.
const char* const quiz_dir = "gfx/qi01/";

tbd_texnode* add_texture(tbd_node& parent, const std::string& name, const std::string& file_name)
{
    auto& texture = parent.add<tbd_texnode>(name);
    texture.load(file_name);
    return &texture;
}

} // namespace

void build_quiz_screen(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    auto& quiz = engine->build_cursor()->add<screen_qi01>(row.name);
    if (std::optional<tbd_config> config = read_screen_config(engine, "gfx/qi01/config.ini"))
        quiz.build(*config, row.escape);
}

void screen_qi01::build(const tbd_config& config, screen_id escape)
{
    tbd_engine* e = engine();
    // The submit button's picture paths are relative, and the contest button's maker is given no
    // parent, so the build cursor must stay on the quiz throughout.
    tbd_build_cursor inside(e, this);
    add_background(*this, "gfx/qi01/background.bmp");
    add_switch_button(*this, config, "esc.but", "but_esc", "gfx/qi01/but_esc", escape);
    for (int q = 0; q < questions; ++q)
        build_question(config, q);

    auto button = &add<submit>("submit.but", this);
    add_image(button, "2", "gfx/qi01/but_submit.2.bmp");
    button->set_focused_image("submit.but/2.img");
    add_image(button, "3", "gfx/qi01/but_submit.3.bmp");
    button->set_pressed_image("submit.but/3.img");
    // The button reads its place from a copy of its own.
    if (std::optional<tbd_config> own = read_screen_config(e, "gfx/qi01/config.ini")) {
        place(button, *own, "but_submit_pos");
        place_box(button, *own, "but_submit_box");
    }

    add_texture(*this, "tryagain.tex", "gfx/qi01/img_tryagain.bmp");
    tryagain_image = &add<tbd_imagenode>("tryagain.img");
    tryagain_image->set_texture("tryagain.tex");
    tryagain_image->transparent = true;
    // The try-again picture and the contest button both start disabled; judge enables them.
    tryagain_image->enabled = false;
    place(tryagain_image, config, "img_tryagain_pos");

    contest_button = make_url_button_normal(e, "url.url", "gfx/qi01/img_url", tbd_settings::url_contest);
    place(contest_button, config, "but_url_pos");
    place_box(contest_button, config, "but_url_box");
    contest_button->enabled = false;

    add_mouse_link(*this);
}

// Answers are no nodes of their own: each is a box and three textures, drawn through the
// question's single image. For q = 0 and a = 1 the box key is "but_answer_1b_box", and the
// textures "121.tex" to "123.tex" load "but_answer_1b.2.bmp" to "but_answer_1b.4.bmp".
void screen_qi01::build_question(const tbd_config& config, int q)
{
    const std::string qd = std::to_string(q + 1);
    float anchor[2] = {0, 0};
    // The position of answer "a" serves the whole question: it places the image and offsets the
    // boxes of all its answers.
    if (config.get_pos("but_answer_" + qd + "a_pos", anchor))
        answer_anchors[q] = {anchor[0], anchor[1]};
    question_images[q] = &add<tbd_imagenode>(qd + ".img");
    question_images[q]->position = answer_anchors[q];
    for (int a = 0; a < answers; ++a) {
        const std::string letter(1, char('a' + a));
        float box[4];
        if (config.get_box("but_answer_" + qd + letter + "_box", box))
            answer_boxes[q][a] = {box[0], box[1], box[2], box[3]};
        for (int v = 0; v < 3; ++v)
            answer_textures[q][a][v] =
                add_texture(*this, qd + std::to_string(a + 1) + std::to_string(v + 1) + ".tex",
                            quiz_dir + ("but_answer_" + qd + letter + "." + std::to_string(v + 2) + ".bmp"));
    }
    // Index 0 is the correct picture and index 1 the wrong one; judge relies on this order.
    result_textures[q][0] =
        add_texture(*this, "result" + qd + "1.tex", quiz_dir + ("img_result_correct." + qd + ".bmp"));
    result_textures[q][1] = add_texture(*this, "result" + qd + "2.tex", quiz_dir + ("img_result_wrong." + qd + ".bmp"));
    result_images[q] = &add<tbd_imagenode>("result" + qd + ".img");
    place(result_images[q], config, "img_result_" + qd + "_pos");
}

bool screen_qi01::on_pointer()
{
    // Cleared first, so leaving an answer ends its hover. If boxes overlap, the last match in the
    // loops wins.
    hover_valid = false;
    const tb_point p = engine()->pointer;
    for (int q = 0; q < questions; ++q)
        for (int a = 0; a < answers; ++a) {
            const tbd_box& b = answer_boxes[q][a];
            const tb_point at = answer_anchors[q];
            // The left and top edges count as inside, the right and bottom do not, so adjoining
            // boxes never both match. With an anchor x of 100, a box from 10 to 40 covers 110 up
            // to but not including 140.
            if (b.x0 + at.x <= p.x && p.x < b.x1 + at.x && b.y0 + at.y <= p.y && p.y < b.y1 + at.y) {
                hover_question = q;
                hover_answer = a;
                hover_valid = true;
            }
        }
    return false;
}

// Reports the answers' boxes from the tables, because there are no child buttons to report them;
// empty boxes are left out.
void screen_qi01::focus_boxes(tb_point at, std::vector<tbd_box>& out) const
{
    for (int q = 0; q < questions; ++q)
        for (const tbd_box& b : answer_boxes[q])
            if (!b.empty())
                out.push_back(b.moved({at.x + answer_anchors[q].x, at.y + answer_anchors[q].y}));
}

bool screen_qi01::on_press(int code)
{
    // A new choice replaces the question's earlier one; a click away from the answers changes
    // nothing.
    if (code == int(key_code::left_button) && hover_valid)
        chosen_answers[hover_question] = hover_answer;
    return false;
}

void screen_qi01::update(float)
{
    if (hover_valid)
        engine()->cursor_state = 2;
    for (int q = 0; q < questions; ++q) {
        if (!question_images[q])
            continue;
        const int chosen = chosen_answers[q];
        // Texture 0 is for a hovered answer, 1 for a hovered answer that is already chosen, and 2
        // for a chosen one not hovered. One image shows one texture, so hovering another answer of
        // the question hides the chosen look until the pointer leaves.
        tbd_texnode* overlay = nullptr;
        if (hover_valid && hover_question == q)
            overlay = answer_textures[q][hover_answer][hover_answer == chosen ? 1 : 0];
        else if (chosen != no_answer)
            overlay = answer_textures[q][chosen][2];
        show(question_images[q], overlay);
    }
}

void screen_qi01::show(tbd_imagenode* image, tbd_texnode* texture)
{
    // By absolute path: a relative one would be taken against the build cursor of now.
    const std::string path = texture ? texture->get_path() : std::string();
    // update runs this repeatedly, so the texture is set only when the path differs. A null
    // texture gives an empty path.
    if (image->texture_ref.path() != path)
        image->set_texture(path);
}

void screen_qi01::judge()
{
    // The loop does not stop at a wrong answer, because each question's result picture has to be
    // refreshed.
    bool all_right = true;
    for (int q = 0; q < questions; ++q) {
        const bool right = chosen_answers[q] == tbd_settings::correct_answers[size_t(q)];
        all_right = all_right && right;
        if (result_images[q])
            show(result_images[q], result_textures[q][right ? 0 : 1]);
    }
    // Once solved, later submits still refresh the result pictures, but the contest button stays
    // enabled and the try-again picture stays off, even if an answer is changed to a wrong one.
    if (solved)
        return;
    if (all_right) {
        if (tryagain_image)
            tryagain_image->enabled = false;
        if (contest_button)
            contest_button->enabled = true;
        solved = true;
    } else if (tryagain_image) {
        tryagain_image->enabled = true;
    }
}

submit::submit(tbd_engine* engine, const std::string& name, screen_qi01* quiz)
    : tbd_buttonnode(engine, name), quiz(quiz)
{
}

void submit::on_click()
{
    if (quiz)
        quiz->judge();
}

// The intro is a plain screen with two buttons: one to the row's escape, the other on to the quiz
// itself.
void build_quiz_intro_screen(tbd_application& application, const screen_row& row)
{
    build_plain_screen(application.engine.get(), row,
                       {{"esc.but", "but_esc", row.escape}, {"quiz.but", "but_quiz", screen_id::qi01}});
}
