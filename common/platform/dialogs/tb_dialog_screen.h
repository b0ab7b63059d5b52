// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the dialogs need of the system's screen: the toolkit's connection to it, and how finely
// it shows text.

// Opens the toolkit's connection to the screen where the system has one to open, so that a
// missing display is found here and not by the toolkit, which would end the program. False when
// there is no screen to show a dialog on.
bool tb_open_dialog_screen();
// The dots per inch the desktop asks for, for the dialogs' text size (opens the display).
double tb_dialog_screen_dpi();
