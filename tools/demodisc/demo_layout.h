// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where everything is on each screen, per resolution. The two resolutions are laid out on their
// own; nothing here is scaled from the other. Boxes are absolute screen pixels unless a field
// says it is relative (the main menu's boxes are in the coordinates of its wide picture).
#include "screens/screen_map.h"
#include "tools/demodisc/demo_canvas.h"
#include "tools/demodisc/demo_disc.h"

#include <array>
#include <string>
#include <vector>

struct demo_zone {
    std::string name;
    demo_box box;
};

struct demo_spot {
    std::string name;
    int x = 0, y = 0;
};

struct demo_sheet_layout {
    screen_id screen;
    demo_box figure;           // where the figure and its highlight pictures are
    demo_box body, mask, tool; // relative to the figure
    demo_box text;             // the text panel
    demo_box esc;
    std::vector<demo_box> movie_buttons; // only the vel sheet has them
};

struct demo_layout {
    demo_res res;
    int width, height;
    int title_size, label_size, text_size;

    // Main menu: the wide picture, its hot zones and its movie places.
    int super_width;
    std::vector<demo_zone> menu_buttons;
    int menu_movie_width, menu_movie_height;
    std::vector<demo_spot> menu_movies;

    std::array<demo_sheet_layout, 3> sheets;

    std::array<demo_box, 6> masks;
    demo_box mask_text, mask_esc;

    // Quiz: one block per question (question line and three answers), the answers' boxes
    // relative to the block's corner, the result badges, the buttons and the try-again picture.
    std::array<demo_box, 4> quiz_blocks;
    std::array<demo_box, 3> quiz_answers;
    std::array<demo_box, 4> quiz_results;
    demo_box quiz_submit, quiz_tryagain, quiz_url, quiz_esc;

    demo_box intro_quiz, intro_esc;

    demo_box exit_esc;
    std::array<demo_zone, 4> exit_web;

    demo_box hidden_esc;
};

const demo_layout& demo_layout_for(demo_res res);

// Result badges and the try-again picture are resolution-neutral files: one size for both.
inline constexpr int demo_result_width = 160, demo_result_height = 28;
inline constexpr int demo_tryagain_width = 240, demo_tryagain_height = 50;
// The cursor sheet: 24 x 8 cells of this size.
inline constexpr int demo_cursor_cell = 32;
