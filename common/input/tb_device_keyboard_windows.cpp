#include "input/tb_device_keyboard_windows.h"

#include "input/tb_input_server.h"
#include "platform/display/tb_window.h"

namespace {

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
    for (int i = 0; i < 12; ++i)
        t[0x70 + i] = uint8_t(135 + i); // F1 to F12
    return t;
}

constexpr std::array<uint8_t, 256> key_table = make_table();

} // namespace

tb_device_keyboard_windows::tb_device_keyboard_windows(tb_input_server* input, message_register_target* target)
    : message_register(target), input_(input)
{
}

uint8_t tb_device_keyboard_windows::key_code(uint32_t virtual_key)
{
    return key_table[virtual_key & 0xFF];
}

uint8_t tb_device_keyboard_windows::is_key_down(uint32_t code)
{
    return code < down_.size() ? down_[code] : 0;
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
        down_[code] = press ? 1 : 0;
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
