// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed settings of a build: the web addresses of the web buttons, the contest page, the
// two keys of the exit screen's hidden sequence and the quiz's right answers. They live here
// and nowhere else; each can be set when the build is configured (the BRIMDISC_* cache
// variables of player/CMakeLists.txt), which every target that includes this header passes on. The demo-disc generator
// reads the quiz answers from here too, so its question pictures always mark the answers the quiz accepts.
#include <array>

#if !defined(BRIMDISC_URL_QUORVANE) || !defined(BRIMDISC_QUIZ_ANSWERS) || !defined(BRIMDISC_FIRST_HIDDEN_KEY)
#error "link the tbd_settings target, which passes the build's settings"
#endif

namespace tbd_settings {

// Web sites opened by the exit screen's web buttons (gfx/ex01/but_<name>).
inline constexpr const char* url_quorvane = BRIMDISC_URL_QUORVANE;
inline constexpr const char* url_music = BRIMDISC_URL_MUSIC;
inline constexpr const char* url_tolvek = BRIMDISC_URL_TOLVEK;
inline constexpr const char* url_keltavar = BRIMDISC_URL_KELTAVAR;

// The contest page behind the button that a solved quiz reveals.
inline constexpr const char* url_contest = BRIMDISC_URL_CONTEST;

// The exit screen's hidden sequence: these two keys, in this order, then a click on free space,
// open the hidden screen. Key codes of the input queue: letters as upper-case characters.
inline constexpr int first_hidden_key = BRIMDISC_FIRST_HIDDEN_KEY;
inline constexpr int second_hidden_key = BRIMDISC_SECOND_HIDDEN_KEY;

// The right answer of each of the four quiz questions: 0, 1, 2 for a, b, c.
inline constexpr std::array<int, 4> correct_answers = {BRIMDISC_QUIZ_ANSWERS};

} // namespace tbd_settings
