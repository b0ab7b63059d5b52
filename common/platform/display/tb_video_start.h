// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of SDL's video drivers the window starts on, chosen before SDL's video starts. SDL's
// Wayland driver faults inside its start when the compositor announces no seat (no keyboard and
// no pointer), so a Wayland desktop is asked first; one without a seat is left for X when there
// is an X display too, else the window is not made and the program says it cannot show anything.
#include <string>

enum class tb_video_driver {
    sdl_default, // SDL's own choice, or SDL_VIDEODRIVER as set
    x11,         // the X driver, in place of the Wayland one
    none,        // nothing that can start without faulting
};

struct tb_video_facts {
    std::string asked;         // SDL_VIDEODRIVER, empty when unset
    bool wayland = false;      // a Wayland compositor is there (WAYLAND_DISPLAY)
    bool wayland_seat = false; // and it announces a seat
    bool x_display = false;    // DISPLAY is set
};

tb_video_driver tb_choose_video_driver(const tb_video_facts& facts);

// Whether SDL would try its Wayland driver first: SDL_VIDEODRIVER names it before any other
// driver that can start, or, unset, there is no X display (SDL takes X where there is one).
bool tb_wayland_comes_first(const std::string& asked, bool x_display);

// What the Wayland compositor that WAYLAND_DISPLAY names (else "wayland-0") tells: whether one
// answers within timeout_ms, and whether it announces a seat.
struct tb_wayland_probe {
    bool compositor = false;
    bool seat = false;
};
tb_wayland_probe tb_probe_wayland(int timeout_ms = 2000);

// Looks at the desktop and sets SDL's video driver as the choice says, before SDL's video is
// started; false when the window must not be made (logged).
bool tb_prepare_video_driver();
// False once tb_prepare_video_driver found nothing to show a window or a message box on.
bool tb_video_usable();
