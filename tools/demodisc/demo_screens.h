// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The makers of the demo disc's files. Each writes the pictures and config.ini of its screens
// for the painter's resolution; those that take a language write that language set's pictures.
// Which file goes loose and which into which archive is decided here, screen by screen, so
// every kind of source the player reads carries part of the disc.
#include "screens/screen_map.h"
#include "tools/demodisc/demo_disc.h"
#include "tools/demodisc/demo_painter.h"

#include <string>

void demo_add_bmp(demo_disc& disc, const demo_place& where, const std::string& name, const demo_canvas& canvas);

// The note of a zone that leads to a screen: "-> " and its path, or "(no target)".
std::string demo_leads_to(screen_id target);
// The note of a screen's escape button.
std::string demo_escape_of(screen_id screen);

void demo_make_start(demo_disc& disc, demo_painter& painter);
void demo_make_menu(demo_disc& disc, demo_painter& painter);
void demo_make_sheets(demo_disc& disc, demo_painter& painter);
void demo_make_sheet_texts(demo_disc& disc, demo_painter& painter, demo_lang lang);
void demo_make_masks(demo_disc& disc, demo_painter& painter);
void demo_make_mask_texts(demo_disc& disc, demo_painter& painter, demo_lang lang);
void demo_make_quiz(demo_disc& disc, demo_painter& painter, demo_lang lang);
void demo_make_quiz_config(demo_disc& disc, demo_painter& painter);
void demo_make_quiz_badges(demo_disc& disc, demo_painter& painter, demo_lang lang);
void demo_make_exit(demo_disc& disc, demo_painter& painter, demo_lang lang);
void demo_make_exit_buttons(demo_disc& disc, demo_painter& painter);
void demo_make_hidden(demo_disc& disc, demo_painter& painter);

// Resolution-neutral: the cursor sheet of 24 x 8 cells.
void demo_make_cursor(demo_disc& disc);
