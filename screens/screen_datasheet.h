// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character data sheet: a figure with three sensitive parts (body, mask, tool) that light up
// under the pointer and, when pressed, show their text in a shared panel, and a button back to
// the menu. The sheet of the "vel" group has six buttons to full-screen character movies.
// build_datasheet_screen and build_vel_datasheet_screen (screen_map.h) make them.
#include "player/tbd_node.h"
#include "screens/screen_map.h"

// The character movies of the vel sheet, in the order of its movie buttons "movie1.but" to
// "movie6.but"; each returns to the sheet.
struct character_movie {
    screen_id screen;
    const char* file_name;
};

inline constexpr character_movie character_movies[] = {
    {screen_id::vel01, "mov_ixtarn.avi"}, {screen_id::vel02, "mov_sulvat.avi"}, {screen_id::vel03, "mov_brennik.avi"},
    {screen_id::vel04, "mov_quasto.avi"}, {screen_id::vel05, "mov_morvel.avi"}, {screen_id::vel06, "mov_zendri.avi"},
};

class screen_datasheet : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;
};
