// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/tb_device_mouse_windows.h"

#include "gfx/tb_server_gfx_ddraw.h"
#include "input/tb_input_server.h"
#include "platform/display/tb_window.h"

// Turns pointer moves and left-button messages into input events, and refuses other messages with
// false. receive keeps the last reported position, which query_position queues again; before any
// move it asks the display's window instead.
tb_device_mouse_windows::tb_device_mouse_windows(tb_input_server* input, message_register_target* target,
                                                 tb_server_gfx_ddraw* display)
    : message_register(target), input_(input), display_(display)
{
}

bool tb_device_mouse_windows::receive(void*, uint32_t message, uint32_t, int32_t lparam)
{
    input_event event;
    switch (message) {
    case win32::WM_MOUSEMOVE:
        event.kind = input_event::pointer_move;
        // Each half is a signed 16-bit number, so a pointer left of or above the area stays
        // negative: 0xFFFF gives -1, not 65535.
        event.x = int16_t(uint32_t(lparam) & 0xFFFF);
        event.y = int16_t(uint32_t(lparam) >> 16);
        moved_ = true;
        last_x_ = event.x;
        last_y_ = event.y;
        break;
    case win32::WM_LBUTTONDOWN:
        event.kind = input_event::press;
        event.code = key_code::left_button;
        break;
    case win32::WM_LBUTTONUP:
        event.kind = input_event::release;
        event.code = key_code::left_button;
        break;
    default:
        return false;
    }
    input_->push(event);
    return true;
}

void tb_device_mouse_windows::query_position()
{
    if (moved_) {
        input_->push({input_event::pointer_move, 0, last_x_, last_y_});
        return;
    }
    // Without a display or a live window nothing is queued, and the caller gets no position.
    if (display_ && display_->window)
        display_->window->queue_pointer_position();
}
