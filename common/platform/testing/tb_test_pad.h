// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game pad for tests, through the window system's virtual joysticks: an Xbox 360 layout that
// is attached when made and detached when it goes, whose buttons and left stick a test sets as a
// person would press and push them. The window sees it plugged in and pulled out.
#include "platform/display/tb_window.h"

#include <cstdint>

class tb_test_pad {
public:
    tb_test_pad();
    tb_test_pad(const tb_test_pad&) = delete;
    tb_test_pad& operator=(const tb_test_pad&) = delete;
    ~tb_test_pad();

    bool is_valid() const { return joystick_ != nullptr; }
    bool set_button(tb_pad::button button, bool down);
    // Each axis -32768 to 32767; down and right are positive.
    bool set_stick(int16_t x, int16_t y);
    // Pulls the pad out now (also done at the end).
    void detach();

private:
    struct _SDL_Joystick* joystick_ = nullptr;
    uint8_t hat_ = 0;
};
