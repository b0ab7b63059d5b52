// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The input devices' bases: a device, a keyboard that can be asked whether a key is down, and a
// mouse. The devices turn window messages into events of the input queue.
#include "core/tb_point.h"

#include <cstdint>

class tb_device {
public:
    virtual ~tb_device() = default;
};

class tb_device_keyboard : public tb_device {
public:
    // 1 while the key of that code is down, else 0.
    virtual uint8_t is_key_down(uint32_t code) = 0;
};

class tb_device_mouse : public tb_device {
public:
    // Queues a pointer move to where the pointer is now, as the window system reported it last
    // (or answers when asked, before any report), for a reader that dropped the moves.
    virtual void query_position() = 0;
};

// The game pads, all of them together: their buttons ask for navigation (tb_nav_request.h), and
// the left stick moves the pointer.
class tb_device_pad : public tb_device {
public:
    // The left stick of the pad pushed furthest, each axis from -1 to 1, 0 inside the dead zone.
    virtual tb_point stick() const = 0;
};
