// SPDX-License-Identifier: GPL-3.0-or-later
// The screen is the desktop's, always there; its dpi is the system's setting.
#include "platform/dialogs/tb_dialog_screen.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <FL/Fl.H>

// The toolkit's own start on this system (its window classes, its screen), which its headers
// show only to the toolkit itself: measuring text needs it done.
void fl_open_display();

namespace {
// Windows 10 (1607) and later tell the system's dpi; earlier ones only through the screen's
// device context.
using dpi_for_system = UINT(WINAPI*)();

double device_context_dpi()
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
} // namespace

bool tb_open_dialog_screen()
{
    return true;
}

double tb_dialog_screen_dpi()
{
    fl_open_display();
    if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
        auto ask = reinterpret_cast<dpi_for_system>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem")));
        if (ask) {
            const UINT dpi = ask();
            if (dpi > 0)
                return dpi;
        }
    }
    return device_context_dpi();
}
