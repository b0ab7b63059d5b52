// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_pad.h"

#include <SDL.h>

namespace {

// The Xbox 360 pad's own layout, as the window system's pad database maps it: buttons by number,
// the D-pad as the first hat, the left stick as axes 0 and 1.
struct button_row {
    tb_pad::button ours;
    int number; // -1: a direction of the hat
    uint8_t hat;
};

constexpr button_row buttons[] = {
    {tb_pad::a, 0, 0},
    {tb_pad::b, 1, 0},
    {tb_pad::x, 2, 0},
    {tb_pad::y, 3, 0},
    {tb_pad::shoulder_left, 4, 0},
    {tb_pad::shoulder_right, 5, 0},
    {tb_pad::back, 6, 0},
    {tb_pad::start, 7, 0},
    {tb_pad::up, -1, SDL_HAT_UP},
    {tb_pad::down, -1, SDL_HAT_DOWN},
    {tb_pad::left, -1, SDL_HAT_LEFT},
    {tb_pad::right, -1, SDL_HAT_RIGHT},
};

} // namespace

tb_test_pad::tb_test_pad()
{
    // A test's window may never get the focus from a server without a window manager; pads
    // otherwise speak only to a focused window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 11;
    desc.nhats = 1;
    desc.vendor_id = 0x045E;
    desc.product_id = 0x028E;
    desc.name = "Xbox 360 Controller";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device >= 0)
        joystick_ = SDL_JoystickOpen(device);
}

tb_test_pad::~tb_test_pad()
{
    detach();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void tb_test_pad::detach()
{
    if (!joystick_)
        return;
    // The device index may have moved while other pads came and went: find ours again.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

bool tb_test_pad::set_button(tb_pad::button button, bool down)
{
    if (!joystick_)
        return false;
    for (const button_row& b : buttons) {
        if (b.ours != button)
            continue;
        if (b.number >= 0)
            return SDL_JoystickSetVirtualButton(joystick_, b.number, down ? 1 : 0) == 0;
        hat_ = uint8_t(down ? hat_ | b.hat : hat_ & ~b.hat);
        return SDL_JoystickSetVirtualHat(joystick_, 0, hat_) == 0;
    }
    return false;
}

bool tb_test_pad::set_stick(int16_t x, int16_t y)
{
    return joystick_ && SDL_JoystickSetVirtualAxis(joystick_, 0, x) == 0 &&
           SDL_JoystickSetVirtualAxis(joystick_, 1, y) == 0;
}
