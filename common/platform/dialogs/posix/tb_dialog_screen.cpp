// SPDX-License-Identifier: GPL-3.0-or-later
// The screen is an X display; the desktop's dpi is its Xft.dpi resource.
#include "platform/dialogs/tb_dialog_screen.h"

#include "platform/dialogs/tb_dialog.h"

#include <FL/Fl.H>
#include <FL/x.H>

bool tb_open_dialog_screen()
{
    if (fl_display)
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    fl_open_display(display);
    return true;
}

double tb_dialog_screen_dpi()
{
    fl_open_display();
    const char* resources = XResourceManagerString(fl_display);
    const int screen = DefaultScreen(fl_display);
    return tb_screen_dpi(resources ? resources : "", DisplayWidth(fl_display, screen),
                         DisplayWidthMM(fl_display, screen));
}
