// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_video_start.h"

#include "core/tb_log.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>

namespace {

// Decides, before SDL's video starts, whether the window can use SDL's own driver, must go to X or
// cannot be made. tb_prepare_video_driver gathers the facts, tb_choose_video_driver decides from
// them alone, and the outcome becomes an SDL hint or clears this flag, which nothing here sets
// again.
std::atomic<bool> video_usable{true};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

bool tb_wayland_comes_first(const std::string& asked, bool x_display)
{
    if (asked.empty())
        return !x_display;
    size_t start = 0;
    // With <=, an empty list end is still visited and skipped as an empty name. For "x11,wayland"
    // without an X display, x11 is passed over and the answer is true; with one, x11 answers
    // false.
    while (start <= asked.size()) {
        size_t end = asked.find(',', start);
        if (end == std::string::npos)
            end = asked.size();
        const std::string name = asked.substr(start, end - start);
        if (SDL_strcasecmp(name.c_str(), "wayland") == 0)
            return true;
        // X without a display fails to start and SDL goes on to the next name.
        if (!name.empty() && (SDL_strcasecmp(name.c_str(), "x11") != 0 || x_display))
            return false;
        start = end + 1;
    }
    return false;
}

tb_video_driver tb_choose_video_driver(const tb_video_facts& facts)
{
    if (!facts.wayland || facts.wayland_seat || !tb_wayland_comes_first(facts.asked, facts.x_display))
        return tb_video_driver::sdl_default;
    return facts.x_display ? tb_video_driver::x11 : tb_video_driver::none;
}

bool tb_prepare_video_driver()
{
    tb_video_facts facts;
    facts.asked = environment("SDL_VIDEODRIVER");
    facts.x_display = !environment("DISPLAY").empty();
    // The probe may wait for its timeout, so it runs only when Wayland would be tried first.
    // Otherwise facts.wayland stays false, which gives SDL's default.
    if (tb_wayland_comes_first(facts.asked, facts.x_display)) {
        const tb_wayland_probe probe = tb_probe_wayland();
        facts.wayland = probe.compositor;
        facts.wayland_seat = probe.seat;
    }
    switch (tb_choose_video_driver(facts)) {
    case tb_video_driver::x11:
        log_flow("Video: the Wayland desktop has no seat, the window goes to the X display");
        // Override priority is needed because a hint of normal priority loses to an
        // SDL_VIDEODRIVER set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        return true;
    case tb_video_driver::none:
        TB_LOG_ERROR("tb_window, the Wayland desktop has no seat (no keyboard, no pointer) and there is no X "
                     "display: no window can be made");
        video_usable = false;
        return false;
    default:
        return true;
    }
}

bool tb_video_usable()
{
    return video_usable;
}
