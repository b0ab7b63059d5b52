// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the demo disc. A hot zone is painted into a background as a frame of
// demo_zone_frame exactly on its box, a focused button picture is framed in demo_focus_frame and
// a pressed one in demo_press_frame, so a test can find every box in the pictures.
#include "tools/demodisc/demo_canvas.h"

inline constexpr demo_rgb demo_zone_frame{236, 236, 236};
inline constexpr demo_rgb demo_zone_fill{40, 52, 70};
inline constexpr demo_rgb demo_focus_frame{255, 214, 0};
inline constexpr demo_rgb demo_focus_fill{96, 80, 8};
inline constexpr demo_rgb demo_press_frame{255, 128, 0};
inline constexpr demo_rgb demo_press_fill{140, 60, 0};
inline constexpr demo_rgb demo_normal_frame{120, 200, 255};
inline constexpr demo_rgb demo_normal_fill{20, 60, 96};
inline constexpr demo_rgb demo_text_colour{250, 250, 250};
inline constexpr demo_rgb demo_dim_text{170, 180, 190};
inline constexpr demo_rgb demo_panel_fill{238, 232, 212};
inline constexpr demo_rgb demo_panel_text{30, 30, 40};
// The mark beside the right answer of each quiz question.
inline constexpr demo_rgb demo_right_mark{40, 200, 80};
inline constexpr demo_rgb demo_wrong_mark{220, 50, 40};
