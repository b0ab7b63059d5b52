// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names and the icon the desktop knows the programs by. Each window carries the class
// (X11 WM_CLASS, Wayland app id) of its desktop entry, so docks and task bars put it under that
// entry, and the entries' icon.
#include <vector>

// The launcher's entry, the one users click; the disc's start program and run-time step show
// their messages under it too.
inline constexpr const char* tb_app_id = "io.github.brimdisc.Brimdisc";
// The player's entry.
inline constexpr const char* tb_player_app_id = "io.github.brimdisc.Brimdisc.Player";

// The icon as 8-bit RGBA rows, top first.
struct tb_app_icon {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// The icon built into the programs (the installed 48-pixel one). False when it cannot be
// decoded, which leaves the windows with the desktop's default icon.
bool tb_read_app_icon(tb_app_icon& icon);
