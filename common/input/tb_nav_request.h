// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the keys, pads and fingers ask of the player beside the program's own key events: move the
// focus, activate or escape, scroll, or move the pointer. The player's navigator turns them into
// pointer moves and presses of the left button, so the screens never learn about them.
#include <cstdint>

struct tb_nav_request {
    enum kind_t : uint32_t {
        up,
        down,
        left,
        right,
        next,
        previous,
        activate,
        escape,
        // Held while the pad's shoulder button is down; scroll_stop ends either.
        scroll_left,
        scroll_right,
        scroll_stop,
        // The first and the second of the exit screen's hidden keys, from a pad.
        hidden_first,
        hidden_second,
        // Moves the pointer by (dx, dy) logical pixels.
        pointer_by,
        // A finger puts the pointer at (x, y) in window pixels, as a mouse move does but without
        // the edge scrolling of a hovering pointer.
        pointer_at,
        // A finger moved by (x, y) window pixels while it drags.
        drag_by,
        // A tap: a press and release of the left button where the pointer is, a frame after the
        // pointer came there, so that the hover shows.
        activate_here,
        // The outlines of the focus targets shown or hidden.
        toggle_outlines,
    };
    uint32_t kind = up;
    float x = 0;
    float y = 0;
};
