// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard from the window's key messages: virtual keys through a fixed table into the
// program's key codes, a press event for every key-down (auto-repeat included), a release for
// every key-up, and the state of every key. Arrows, Tab, Return, Space, Backspace and Escape also
// ask for navigation (tb_nav_request.h), beside their key events.
#include "core/message_register.h"
#include "input/tb_device.h"

#include <array>
#include <cstdint>

class tb_input_server;

class tb_device_keyboard_windows : public tb_device_keyboard, public message_register {
public:
    tb_device_keyboard_windows(tb_input_server* input, message_register_target* target);

    uint8_t is_key_down(uint32_t code) override;
    bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) override;

    // The program's key code of a virtual key; 0 for keys that are none of the program's.
    static uint8_t key_code(uint32_t virtual_key);

private:
    void push_nav(uint32_t virtual_key);

    tb_input_server* input_;
    std::array<uint8_t, 256> down_{};
};
