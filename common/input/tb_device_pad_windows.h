// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game pads from the window's pad messages: the D-pad moves the focus as the arrows do, A
// (south) activates, B (east) presses the screen's escape button, Start and Back step to the next
// and previous target as Tab and Shift+Tab do, the shoulder buttons scroll while held, X and Y
// enter the exit screen's first and second hidden key, and the left stick moves the pointer.
// Every pad counts; one that goes away takes only its stick along.
#include "core/message_register.h"
#include "input/tb_device.h"

#include <cstdint>
#include <map>

class tb_input_server;

class tb_device_pad_windows : public tb_device_pad, public message_register {
public:
    // Of a stick's deflection, this share at the middle moves nothing.
    static constexpr float dead_zone = 0.25f;

    tb_device_pad_windows(tb_input_server* input, message_register_target* target);

    bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) override;
    tb_point stick() const override;

    // A stick axis, -32768 to 32767, as a share of the travel beyond the dead zone, -1 to 1.
    static float axis_share(int32_t value);

private:
    tb_input_server* input_;
    std::map<uint32_t, tb_point> sticks_; // by pad
};
