// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_message_box.h"

#include "platform/display/tb_video_start.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// SDL's headless drivers have no message box, but SDL would still try the window system's.
bool display_available()
{
    if (!tb_video_usable())
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // These two drivers rule a box out even where DISPLAY or WAYLAND_DISPLAY is set.
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset; either one with a value is enough.
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

void tb_show_message_box(const std::string& caption, const std::string& text)
{
    // SDL is called only when a display was found, and its nonzero result falls through to
    // standard error.
    if (display_available() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}
