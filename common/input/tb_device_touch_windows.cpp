// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/tb_device_touch_windows.h"

#include "input/tb_input_server.h"
#include "platform/display/tb_window.h"

#include <cstdlib>

// Turns touch messages into navigation requests on the input server's queue. What a move or a lift
// means depends on the state the touch-down set, so either one without a touch-down pushes
// nothing.
tb_device_touch_windows::tb_device_touch_windows(tb_input_server* input, message_register_target* target)
    : message_register(target), input_(input)
{
}

void tb_device_touch_windows::push(uint32_t kind, int32_t x, int32_t y)
{
    tb_nav_request request;
    request.kind = kind;
    request.x = float(x);
    request.y = float(y);
    input_->push_nav(request);
}

bool tb_device_touch_windows::receive(void*, uint32_t message, uint32_t, int32_t lparam)
{
    // Each half passes through int16_t to keep its sign: a low word of 0xFFFF gives x = -1, not
    // 65535.
    const int32_t x = int16_t(uint32_t(lparam) & 0xFFFF), y = int16_t(uint32_t(lparam) >> 16);
    switch (message) {
    case tb_touch::WM_TOUCH_DOWN:
        touching_ = true;
        dragging_ = false;
        start_x_ = last_x_ = x;
        start_y_ = last_y_ = y;
        push(tb_nav_request::pointer_at, x, y);
        return true;
    case tb_touch::WM_TOUCH_MOVE:
        if (!touching_)
            return true;
        // The distance adds both axes: 7 across and 5 down make 12, still a tap. Once dragging,
        // coming back doesn't undo it.
        if (!dragging_ && std::abs(x - start_x_) + std::abs(y - start_y_) > tap_slop)
            dragging_ = true;
        if (dragging_) {
            // On the first drag step last_x_ and last_y_ still hold the touch-down point, so the
            // slop isn't lost.
            push(tb_nav_request::drag_by, x - last_x_, y - last_y_);
            push(tb_nav_request::pointer_at, x, y);
            last_x_ = x;
            last_y_ = y;
        }
        return true;
    case tb_touch::WM_TOUCH_UP:
        if (touching_ && !dragging_)
            push(tb_nav_request::activate_here, x, y);
        touching_ = false;
        return true;
    default:
        return false;
    }
}
