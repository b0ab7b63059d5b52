// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quiz: four questions with three answers each, painted into the background. Overlays mark
// the answer under the pointer and the chosen one; the submit button judges the choices, shows
// a right or wrong mark per question, and either the try-again picture or, once all four are
// right, the button to the contest page, which then stays.
#include "player/tbd_buttonnode.h"
#include "player/tbd_selectionnode.h"
#include "screens/screen_map.h"

#include <array>
#include <string>

class tbd_imagenode;
class tbd_texnode;
class tbd_urlnode;
class tbd_config;

class screen_qi01 : public tbd_node {
public:
    static constexpr int questions = 4;
    static constexpr int answers = 3;
    // chosen_answers value of a question without a choice.
    static constexpr int no_answer = 3;

    using tbd_node::tbd_node;

    // Its children, from gfx/qi01/config.ini (build_quiz_screen reads it); the escape button
    // leads to escape.
    void build(const tbd_config& config, screen_id escape);

    void update(float dt) override;
    bool on_press(int code) override;
    bool on_pointer() override;
    // The twelve answers.
    void focus_boxes(tb_point at, std::vector<tbd_box>& out) const override;
    // Marks each question right or wrong; shows the try-again picture or the contest button.
    void judge();

    std::array<tb_point, questions> answer_anchors{};
    std::array<std::array<tbd_box, answers>, questions> answer_boxes{};
    // Per answer: under the pointer, under the pointer and chosen, chosen.
    std::array<std::array<std::array<tbd_texnode*, 3>, answers>, questions> answer_textures{};
    std::array<tbd_imagenode*, questions> question_images{};
    // Per question: right, wrong.
    std::array<std::array<tbd_texnode*, 2>, questions> result_textures{};
    std::array<tbd_imagenode*, questions> result_images{};
    int hover_question = 0;
    int hover_answer = 0;
    bool hover_valid = false;
    std::array<int, questions> chosen_answers{no_answer, no_answer, no_answer, no_answer};
    tbd_imagenode* tryagain_image = nullptr;
    tbd_urlnode* contest_button = nullptr;
    bool solved = false;

private:
    void build_question(const tbd_config& config, int q);
    void show(tbd_imagenode* image, tbd_texnode* texture);
};

// The button that has the quiz judged.
class submit : public tbd_buttonnode {
public:
    submit(tbd_engine* engine, const std::string& name, screen_qi01* quiz);
    void on_click() override;

    screen_qi01* quiz;
};
