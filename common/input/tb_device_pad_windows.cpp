// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/tb_device_pad_windows.h"

#include "input/tb_input_server.h"
#include "platform/display/tb_window.h"

#include <cmath>

namespace {

// Turns pad buttons into navigation requests and remembers where each pad's stick stands. receive
// looks buttons up in pad_requests and stores scaled axes in sticks_ by pad; stick() compares them
// when asked, so stick moves queue nothing.
struct pad_request {
    tb_pad::button button;
    tb_nav_request::kind_t down;
    bool stops_scroll; // its release ends scrolling
};

constexpr pad_request pad_requests[] = {
    {tb_pad::up, tb_nav_request::up, false},
    {tb_pad::down, tb_nav_request::down, false},
    {tb_pad::left, tb_nav_request::left, false},
    {tb_pad::right, tb_nav_request::right, false},
    {tb_pad::a, tb_nav_request::activate, false},
    {tb_pad::b, tb_nav_request::escape, false},
    {tb_pad::start, tb_nav_request::next, false},
    {tb_pad::back, tb_nav_request::previous, false},
    {tb_pad::shoulder_left, tb_nav_request::scroll_left, true},
    {tb_pad::shoulder_right, tb_nav_request::scroll_right, true},
    {tb_pad::x, tb_nav_request::hidden_first, false},
    {tb_pad::y, tb_nav_request::hidden_second, false},
};

} // namespace

tb_device_pad_windows::tb_device_pad_windows(tb_input_server* input, message_register_target* target)
    : message_register(target), input_(input)
{
}

float tb_device_pad_windows::axis_share(int32_t value)
{
    // -32768 / 32767 falls just below -1, hence the clamp.
    const float share = std::fmax(-1.0f, float(value) / 32767.0f);
    const float beyond = std::fabs(share) - dead_zone;
    if (beyond <= 0)
        return 0;
    // Rescaled so that the share grows from 0 at the dead zone's edge to 1 at full push, without a
    // jump. If the dead zone were 0.2, a push of 0.6 would give 0.4 / 0.8 = 0.5.
    return std::copysign(beyond / (1 - dead_zone), share);
}

tb_point tb_device_pad_windows::stick() const
{
    tb_point furthest{0, 0};
    // Starts from the centre and needs a strictly longer push, so no pads give 0, 0 and a tie
    // keeps the pad met first.
    for (const auto& [pad, s] : sticks_)
        if (std::hypot(s.x, s.y) > std::hypot(furthest.x, furthest.y))
            furthest = s;
    return furthest;
}

bool tb_device_pad_windows::receive(void*, uint32_t message, uint32_t wparam, int32_t lparam)
{
    switch (message) {
    case tb_pad::WM_PAD_BUTTON:
        // A press sends the entry's request; a release sends scroll_stop for the shoulder buttons
        // and nothing for the others.
        for (const pad_request& r : pad_requests)
            if (r.button == wparam && (lparam != 0 || r.stops_scroll)) {
                tb_nav_request request;
                request.kind = lparam != 0 ? r.down : tb_nav_request::scroll_stop;
                input_->push_nav(request);
            }
        return true;
    case tb_pad::WM_PAD_STICK:
        // The low half is x and the high half y, both signed 16-bit.
        sticks_[wparam] = {axis_share(int16_t(uint32_t(lparam) & 0xFFFF)), axis_share(int16_t(uint32_t(lparam) >> 16))};
        return true;
    case tb_pad::WM_PAD_GONE:
        // Otherwise a pad removed with its stick pushed would go on counting in stick().
        sticks_.erase(wparam);
        return true;
    default:
        return false;
    }
}
