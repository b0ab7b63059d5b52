// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/tb_device_keyboard_windows.h"

#include "input/tb_input_server.h"
#include "platform/display/tb_window.h"

namespace {

// Turns key messages into press and release events with the program's codes, and some key-downs
// into navigation requests too. The table is built at compile time, and entries left at 0 mean no
// code. receive records the key's state, then queues navigation, then the event; push_nav and
// is_key_down read that state, which is indexed by program code, not by virtual key.
constexpr std::array<uint8_t, 256> make_table()
{
    std::array<uint8_t, 256> t{};
    t[0x08] = 8;   // backspace
    t[0x0D] = 13;  // return
    t[0x10] = 148; // shift
    t[0x11] = 150; // control
    t[0x12] = 153; // alt
    t[0x1B] = 147; // escape
    t[0x20] = 32;  // space
    for (int i = 0; i < 4; ++i)
        t[0x25 + i] = uint8_t(131 + i); // left, up, right, down
    for (int i = '0'; i <= '9'; ++i)
        t[i] = uint8_t(i);
    for (int i = 'A'; i <= 'Z'; ++i)
        t[i] = uint8_t(i);
    // Runs from 135 for F1 to 146 for F12, just below Escape's 147.
    for (int i = 0; i < 12; ++i)
        t[0x70 + i] = uint8_t(135 + i); // F1 to F12
    return t;
}

constexpr std::array<uint8_t, 256> key_table = make_table();

// The keys that ask for navigation besides their own key events; Tab with Shift steps back.
struct nav_key {
    uint32_t virtual_key;
    tb_nav_request::kind_t kind;
};

// Tab has no entry in key_table, so it gives navigation but no key event. VK_F1 + 6 is F7.
constexpr nav_key nav_keys[] = {
    {win32::VK_LEFT, tb_nav_request::left},      {win32::VK_UP, tb_nav_request::up},
    {win32::VK_RIGHT, tb_nav_request::right},    {win32::VK_DOWN, tb_nav_request::down},
    {win32::VK_TAB, tb_nav_request::next},       {win32::VK_RETURN, tb_nav_request::activate},
    {win32::VK_SPACE, tb_nav_request::activate}, {win32::VK_BACK, tb_nav_request::escape},
    {win32::VK_ESCAPE, tb_nav_request::escape},  {win32::VK_F1 + 6, tb_nav_request::toggle_outlines},
};

} // namespace

tb_device_keyboard_windows::tb_device_keyboard_windows(tb_input_server* input, message_register_target* target)
    : message_register(target), input_(input)
{
}

uint8_t tb_device_keyboard_windows::key_code(uint32_t virtual_key)
{
    // The mask keeps the index inside the 256 entries: 0x141 reads entry 0x41.
    return key_table[virtual_key & 0xFF];
}

uint8_t tb_device_keyboard_windows::is_key_down(uint32_t code)
{
    return code < down_.size() ? down_[code] : 0;
}

void tb_device_keyboard_windows::push_nav(uint32_t virtual_key)
{
    for (const nav_key& key : nav_keys) {
        if (key.virtual_key != virtual_key)
            continue;
        tb_nav_request request;
        request.kind = key.kind;
        // 148 is Shift's code in key_table. With Shift held, Tab asks for previous; next comes
        // from no other key here.
        if (request.kind == tb_nav_request::next && down_[148])
            request.kind = tb_nav_request::previous;
        input_->push_nav(request);
    }
}

bool tb_device_keyboard_windows::receive(void*, uint32_t message, uint32_t wparam, int32_t)
{
    switch (message) {
    case win32::WM_SETFOCUS:
        // Keys released while the window had no focus are forgotten.
        down_.fill(0);
        return false;
    case win32::WM_KEYDOWN:
    case win32::WM_KEYUP: {
        const bool press = message == win32::WM_KEYDOWN;
        const uint8_t code = key_code(wparam);
        // Set before push_nav, which looks up Shift here. Keys without a code share slot 0.
        down_[code] = press ? 1 : 0;
        if (press)
            push_nav(wparam);
        // Comes after push_nav, so that Tab still navigates although it has no code to queue.
        if (code == 0)
            return false;
        input_event event;
        event.kind = press ? input_event::press : input_event::release;
        event.code = code;
        input_->push(event);
        return true;
    }
    default:
        return false;
    }
}
