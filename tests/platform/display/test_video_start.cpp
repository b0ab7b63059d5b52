// SPDX-License-Identifier: GPL-3.0-or-later
// Which video driver the window starts on: a Wayland desktop without a seat is never started on,
// and X takes its place only where there is an X display.
#include "platform/display/tb_video_start.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

namespace {

struct driver_case {
    const char* asked;
    bool wayland, seat, x_display;
    tb_video_driver expected;
};

TEST(video_start, a_wayland_desktop_without_a_seat_is_left_for_x_or_not_started_on)
{
    using d = tb_video_driver;
    const driver_case cases[] = {
        {"", true, true, false, d::sdl_default}, // a Wayland desktop with a seat
        {"", true, false, false, d::none},       // without one, and no X display
        {"", true, false, true, d::sdl_default}, // SDL takes X first where there is one
        {"wayland", true, false, true, d::x11},  // asked for Wayland, left for X
        {"wayland", true, false, false, d::none},
        {"x11,wayland", true, false, false, d::none}, // X without a display goes on to Wayland
        {"x11,wayland", true, false, true, d::sdl_default},
        {"dummy", true, false, false, d::sdl_default}, // a headless driver never meets Wayland
        {"", false, false, false, d::sdl_default},     // no compositor answered: SDL finds none
    };
    for (const driver_case& c : cases) {
        const tb_video_facts facts{c.asked, c.wayland, c.seat, c.x_display};
        EXPECT_EQ(tb_choose_video_driver(facts), c.expected)
            << "asked '" << c.asked << "', wayland " << c.wayland << ", seat " << c.seat << ", X " << c.x_display;
    }
}

TEST(video_start, no_compositor_answers_where_none_listens)
{
    const scoped_env socket("WAYLAND_DISPLAY", "/nonexistent/wayland-socket");
    const tb_wayland_probe probe = tb_probe_wayland(500);
    EXPECT_FALSE(probe.compositor);
    EXPECT_FALSE(probe.seat);
}

} // namespace
