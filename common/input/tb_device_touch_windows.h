// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fingers from the window's touch messages: a touch puts the pointer where the finger is, a
// touch lifted without moving far is a tap (a click there), and a finger moved further drags
// whatever lies under it (the main menu scrolls with it).
#include "core/message_register.h"
#include "input/tb_device.h"

#include <cstdint>

class tb_input_server;

class tb_device_touch_windows : public tb_device, public message_register {
public:
    // A finger that moves this many pixels from where it touched drags instead of tapping.
    static constexpr int32_t tap_slop = 12;

    tb_device_touch_windows(tb_input_server* input, message_register_target* target);

    bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) override;

private:
    void push(uint32_t kind, int32_t x, int32_t y);

    tb_input_server* input_;
    bool touching_ = false;
    bool dragging_ = false;
    int32_t start_x_ = 0, start_y_ = 0, last_x_ = 0, last_y_ = 0;
};
