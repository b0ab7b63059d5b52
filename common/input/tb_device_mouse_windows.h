// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse from the window's mouse messages: pointer moves with the position in the drawing
// area's pixels, and presses and releases of the left button (code 128).
#include "core/message_register.h"
#include "input/tb_device.h"

#include <cstdint>

class tb_input_server;
class tb_server_gfx_ddraw;

class tb_device_mouse_windows : public tb_device_mouse, public message_register {
public:
    // display, when given, is the graphics server whose window is asked for the pointer.
    tb_device_mouse_windows(tb_input_server* input, message_register_target* target,
                            tb_server_gfx_ddraw* display = nullptr);

    bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) override;
    // Queues the position of the last pointer move the window system reported, also when the
    // engine dropped that move (the missing-file warning swallows input). Before any move, the
    // window is asked, and the answer comes back through the message pump.
    void query_position() override;

private:
    tb_input_server* input_;
    tb_server_gfx_ddraw* display_;
    bool moved_ = false;
    int32_t last_x_ = 0;
    int32_t last_y_ = 0;
};
