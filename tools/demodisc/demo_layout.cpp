// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_layout.h"

namespace {

// Fills the two tables of sizes and boxes, one per resolution, that the picture and config makers
// read. layout_640() and layout_1024() set the same fields in the same order, but the large one is
// not a scaled copy: some grids have other rows and columns, so a change in one has to be worked
// out by hand for the other. Boxes are given by two corners, or through at() by corner and size.
// demo_layout_for() builds both once and hands out references.
constexpr demo_box at(int x, int y, int w, int h)
{
    return {x, y, x + w, y + h};
}

demo_layout layout_640()
{
    demo_layout l{};
    l.res = demo_res::r640;
    l.width = 640;
    l.height = 480;
    l.title_size = 22;
    l.label_size = 13;
    l.text_size = 14;

    // The menu is wider than the screen, so x runs up to 1600 here, not 640; but_ex01 ends at
    // 1580.
    l.super_width = 1600;
    l.menu_buttons = {
        {"but_ex01", {1420, 330, 1580, 420}},  {"but_rs01", {60, 70, 230, 150}},
        {"but_dsvel01", {560, 60, 720, 160}},  {"but_qi01", {960, 60, 1120, 160}},
        {"but_sp01", {1230, 70, 1400, 150}},   {"but_dsfen01", {300, 250, 460, 350}},
        {"but_dsolb01", {720, 300, 880, 400}}, {"but_ms01", {1000, 300, 1160, 400}},
        {"but_nt01", {60, 330, 230, 410}},
    };
    l.menu_movie_width = 96;
    l.menu_movie_height = 72;
    l.menu_movies = {{"mov_fendrel1", 300, 100},
                     {"mov_goldmask", 770, 190},
                     {"mov_vel", 560, 200},
                     {"mov_olbarin", 1200, 200},
                     {"mov_fendrel2", 1440, 150}};

    l.sheets[0] = {screen_id::dsvel01,  at(40, 70, 220, 340),  {50, 80, 170, 250},   {70, 0, 150, 80},
                   {170, 30, 215, 320}, at(300, 70, 300, 190), {540, 420, 620, 460}, {}};
    // Only the first sheet gets movie buttons, in three columns and two rows: n = 4 gives x 404, y
    // 345. They are added after the assignment above, which would replace them.
    for (int n = 0; n < 6; ++n)
        l.sheets[0].movie_buttons.push_back(at(300 + (n % 3) * 104, 290 + (n / 3) * 55, 92, 40));
    l.sheets[1] = {screen_id::dsolb01, at(380, 70, 220, 340), {40, 90, 180, 260},  {60, 0, 160, 90},
                   {0, 40, 40, 300},   at(40, 90, 300, 220),  {20, 420, 100, 460}, {}};
    l.sheets[2] = {screen_id::dsfen01, at(210, 110, 220, 340), {50, 80, 170, 250}, {70, 0, 150, 80},
                   {5, 30, 50, 320},   at(440, 110, 190, 220), {540, 40, 620, 80}, {}};

    // Three columns, two rows: n = 5 lands at x 270, y 240 and ends at x 370, left of the text at
    // 400.
    for (int n = 0; n < 6; ++n)
        l.masks[size_t(n)] = at(30 + (n % 3) * 120, 100 + (n / 3) * 140, 100, 100);
    l.mask_text = at(400, 90, 220, 260);
    l.mask_esc = {540, 420, 620, 460};

    l.quiz_blocks = {at(20, 50, 290, 104), at(330, 50, 290, 104), at(20, 200, 290, 104), at(330, 200, 290, 104)};
    // One set of rows serves all four blocks, so it counts from a block's corner. The rows are 24
    // high and touch without sharing a pixel, as boxes are half-open; the last ends at 102 of 104.
    l.quiz_answers = {demo_box{10, 30, 280, 54}, demo_box{10, 54, 280, 78}, demo_box{10, 78, 280, 102}};
    // Six pixels under each block: the upper blocks end at 154, their results start at 160.
    l.quiz_results = {
        at(20, 160, demo_result_width, demo_result_height), at(330, 160, demo_result_width, demo_result_height),
        at(20, 310, demo_result_width, demo_result_height), at(330, 310, demo_result_width, demo_result_height)};
    l.quiz_submit = {260, 400, 380, 440};
    l.quiz_tryagain = at(390, 395, demo_tryagain_width, demo_tryagain_height);
    l.quiz_url = {20, 395, 240, 445};
    l.quiz_esc = {550, 8, 630, 40};

    l.intro_quiz = {220, 280, 420, 340};
    l.intro_esc = {540, 420, 620, 460};

    l.exit_esc = {20, 420, 140, 460};
    // The names become file names and config keys and choose the web address, so a change here
    // reaches all three.
    l.exit_web = {demo_zone{"but_quorvane", at(40, 150, 260, 60)}, demo_zone{"but_music", at(340, 150, 260, 60)},
                  demo_zone{"but_tolvek", at(40, 250, 260, 60)}, demo_zone{"but_keltavar", at(340, 250, 260, 60)}};

    l.hidden_esc = {260, 380, 380, 430};
    return l;
}

demo_layout layout_1024()
{
    demo_layout l{};
    l.res = demo_res::r1024;
    l.width = 1024;
    l.height = 768;
    l.title_size = 34;
    l.label_size = 18;
    l.text_size = 20;

    l.super_width = 2400;
    l.menu_buttons = {
        {"but_ex01", {2100, 540, 2340, 690}},    {"but_rs01", {80, 120, 360, 250}},
        {"but_dsvel01", {820, 100, 1080, 260}},  {"but_qi01", {1420, 100, 1680, 260}},
        {"but_sp01", {1860, 120, 2140, 250}},    {"but_dsfen01", {480, 300, 740, 460}},
        {"but_dsolb01", {1100, 500, 1360, 660}}, {"but_ms01", {1520, 440, 1780, 600}},
        {"but_nt01", {80, 520, 360, 650}},
    };
    l.menu_movie_width = 160;
    l.menu_movie_height = 120;
    l.menu_movies = {{"mov_fendrel1", 440, 80},
                     {"mov_goldmask", 1120, 300},
                     {"mov_vel", 860, 320},
                     {"mov_olbarin", 1820, 300},
                     {"mov_fendrel2", 2180, 300}};

    l.sheets[0] = {screen_id::dsvel01,  at(80, 110, 340, 540),  {80, 130, 260, 400},  {110, 0, 230, 130},
                   {270, 50, 335, 510}, at(480, 110, 480, 300), {880, 680, 990, 736}, {}};
    for (int n = 0; n < 6; ++n)
        l.sheets[0].movie_buttons.push_back(at(480 + (n % 3) * 165, 460 + (n / 3) * 80, 150, 60));
    l.sheets[1] = {screen_id::dsolb01, at(620, 100, 340, 540), {60, 140, 280, 410}, {90, 0, 250, 140},
                   {0, 60, 60, 500},   at(60, 140, 480, 340),  {40, 680, 150, 736}, {}};
    l.sheets[2] = {screen_id::dsfen01, at(340, 180, 340, 540), {80, 130, 260, 400}, {110, 0, 230, 130},
                   {5, 50, 70, 510},   at(700, 180, 300, 340), {880, 40, 990, 96},  {}};

    // Two columns and three rows here, not three by two: n = 5 lands at x 240, y 460 and ends at y
    // 610.
    for (int n = 0; n < 6; ++n)
        l.masks[size_t(n)] = at(60 + (n % 2) * 180, 100 + (n / 2) * 180, 150, 150);
    l.mask_text = at(460, 120, 500, 420);
    l.mask_esc = {880, 680, 990, 736};

    l.quiz_blocks = {at(40, 70, 600, 130), at(40, 215, 600, 130), at(40, 360, 600, 130), at(40, 505, 600, 130)};
    l.quiz_answers = {demo_box{16, 40, 584, 70}, demo_box{16, 70, 584, 100}, demo_box{16, 100, 584, 130}};
    // Beside the blocks, which end at x 640, not under them: the first result is at y 70 + 50 =
    // 120. This reads quiz_blocks, so it must come after they are set.
    for (size_t q = 0; q < 4; ++q)
        l.quiz_results[q] = at(680, l.quiz_blocks[q].y0 + 50, demo_result_width, demo_result_height);
    l.quiz_submit = {680, 670, 860, 730};
    l.quiz_tryagain = at(40, 665, demo_tryagain_width, demo_tryagain_height);
    l.quiz_url = {680, 600, 980, 650};
    l.quiz_esc = {900, 20, 1000, 70};

    l.intro_quiz = {600, 500, 900, 580};
    l.intro_esc = {60, 680, 170, 736};

    l.exit_esc = {880, 680, 990, 736};
    l.exit_web = {demo_zone{"but_quorvane", at(300, 180, 420, 70)}, demo_zone{"but_music", at(300, 280, 420, 70)},
                  demo_zone{"but_tolvek", at(300, 380, 420, 70)}, demo_zone{"but_keltavar", at(300, 480, 420, 70)}};

    l.hidden_esc = {820, 60, 990, 120};
    return l;
}

} // namespace

const demo_layout& demo_layout_for(demo_res res)
{
    // Built on the first call and kept until the program ends, so the references stay valid. Jobs
    // ask from several threads; C++ has one of them initialise a static while the others wait.
    static const demo_layout small = layout_640();
    static const demo_layout large = layout_1024();
    // Any value but r1024, none included, gets the small layout.
    return res == demo_res::r1024 ? large : small;
}
