#pragma once
// The input devices' bases: a device, a keyboard that can be asked whether a key is down, and a
// mouse. The devices turn window messages into events of the input queue.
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
    // Asks the window system where the pointer is and queues it as a pointer move, as when the
    // window appears under the pointer.
    virtual void query_position() = 0;
};
