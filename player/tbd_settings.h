#pragma once
// The fixed settings of a build: the web addresses of the web buttons, the contest page, the
// two keys of the exit screen's hidden sequence and the quiz's right answers. They live here
// and nowhere else, so a build for another disc changes one file. The demo-disc generator reads
// the quiz answers from here too, so its question pictures always mark the answers the quiz
// accepts.
#include <array>

namespace tbd_settings {

// Web sites opened by the exit screen's web buttons (gfx/ex01/but_<name>).
inline constexpr const char* url_quorvane = "https://quorvane.example/";
inline constexpr const char* url_music = "https://music.quorvane.example/";
inline constexpr const char* url_tolvek = "https://tolvek.example/";
inline constexpr const char* url_keltavar = "https://keltavar.example/";

// The contest page behind the button that a solved quiz reveals.
inline constexpr const char* url_contest = "https://quorvane.example/contest/";

// The exit screen's hidden sequence: these two keys, in this order, then a click on free space,
// open the hidden screen. Key codes of the input queue: letters as upper-case characters.
inline constexpr int first_hidden_key = 'H';
inline constexpr int second_hidden_key = 'C';

// The right answer of each of the four quiz questions: 0, 1, 2 for a, b, c.
inline constexpr std::array<int, 4> correct_answers = {1, 2, 0, 1};

} // namespace tbd_settings
