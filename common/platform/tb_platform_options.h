// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the platform objects are made with besides the interface settings: the window's, the
// display's and the movie streams' settings for tests. The program runs on the defaults; tests
// pass their own. The objects read them where they apply, so they must outlive everything made
// with them, and a test may change them while those run.
#include "platform/display/dd_display.h"
#include "platform/display/tb_window.h"

class tb_movie_test_clock;

struct tb_platform_options {
    tb_window::options_t window;
    dd_display::options_t display;
    // Null: the movies run on the monotonic clock.
    tb_movie_test_clock* movie_clock = nullptr;
};

// The program's own: paced frames, none kept, 5-6-5, surfaces that restore, the monotonic clock.
inline const tb_platform_options tb_default_platform_options{};
