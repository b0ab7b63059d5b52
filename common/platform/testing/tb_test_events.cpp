// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_events.h"

#include <SDL.h>

// Builds SDL events by hand and puts them into SDL's queue, where a window reading the queue finds
// them. Each event starts zeroed, so a field not set here reads as 0. The finger function pushes
// two events for one call, while the pointer query at the end only reads SDL's cursor state.
bool tb_test_push_key(tb_test_press press, const std::string& key, const std::string& physical_key, bool left_alt_held,
                      bool repeat)
{
    const SDL_Keycode sym = SDL_GetKeyFromName(key.c_str());
    const SDL_Scancode scancode = SDL_GetScancodeFromName(physical_key.c_str());
    if (sym == SDLK_UNKNOWN || scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    SDL_Event e{};
    e.type = press == tb_test_press::down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    // Only this event carries the modifier; SDL's own keyboard state stays as it was.
    e.key.keysym.mod = left_alt_held ? KMOD_LALT : KMOD_NONE;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = press == tb_test_press::down ? SDL_PRESSED : SDL_RELEASED;
    // SDL_PushEvent gives 1 only when the event was queued, so an event dropped by a filter also
    // returns false.
    return SDL_PushEvent(&e) == 1;
}

void tb_test_push_pointer_move(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Only the position is set: the relative motion stays 0, and SDL's own record of the pointer
    // does not move.
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void tb_test_push_button(tb_test_press press, tb_test_button button, int x, int y)
{
    SDL_Event e{};
    e.type = press == tb_test_press::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button == tb_test_button::left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void tb_test_push_finger(tb_test_finger what, int x, int y)
{
    SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
    // With no window found, a size of 1 keeps the divisions below defined and id stays 0.
    int w = 1, h = 1;
    uint32_t id = 0;
    // A test's window may have no focus: the first window of ours there is.
    for (uint32_t i = 1; !window && i < 16; ++i)
        window = SDL_GetWindowFromID(i);
    if (window) {
        SDL_GetWindowSize(window, &w, &h);
        id = SDL_GetWindowID(window);
    }
    SDL_Event f{};
    f.type = what == tb_test_finger::down ? SDL_FINGERDOWN
             : what == tb_test_finger::up ? SDL_FINGERUP
                                          : SDL_FINGERMOTION;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 1;
    // SDL gives finger positions as fractions of the window: x = 160 in a window 640 wide becomes
    // 0.25. The mouse event below keeps pixels.
    f.tfinger.x = float(x) / float(w);
    f.tfinger.y = float(y) / float(h);
    f.tfinger.pressure = what == tb_test_finger::up ? 0 : 1;
    f.tfinger.windowID = id;
    SDL_PushEvent(&f);
    SDL_Event m{};
    // A moving finger becomes pointer motion, a touch or lift the left button. SDL_TOUCH_MOUSEID
    // marks both as made from touch, so a reader that handles fingers can tell them from a real
    // mouse.
    if (what == tb_test_finger::move) {
        m.type = SDL_MOUSEMOTION;
        m.motion.which = SDL_TOUCH_MOUSEID;
        m.motion.windowID = id;
        m.motion.x = x;
        m.motion.y = y;
    } else {
        m.type = what == tb_test_finger::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        m.button.which = SDL_TOUCH_MOUSEID;
        m.button.windowID = id;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = x;
        m.button.y = y;
    }
    SDL_PushEvent(&m);
}

void tb_test_push_window_change(tb_test_window_change change)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (change) {
    case tb_test_window_change::focus_gained:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case tb_test_window_change::focus_lost:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case tb_test_window_change::close:
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    }
    SDL_PushEvent(&e);
}

void tb_test_push_quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

tb_test_pointer tb_test_system_pointer()
{
    // SDL_QUERY asks without changing the cursor; an error value falls to unknown.
    switch (SDL_ShowCursor(SDL_QUERY)) {
    case SDL_ENABLE:
        return tb_test_pointer::shown;
    case SDL_DISABLE:
        return tb_test_pointer::hidden;
    default:
        return tb_test_pointer::unknown;
    }
}
