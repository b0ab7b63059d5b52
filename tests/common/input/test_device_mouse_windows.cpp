// SPDX-License-Identifier: GPL-3.0-or-later
// The window-message mouse: its events, and the position it gives back when asked after the
// engine dropped the moves (as the missing-file warning does).
#include "core/message_register.h"
#include "input/tb_device_mouse_windows.h"
#include "input/tb_input_server.h"
#include "platform/display/tb_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds window messages to a mouse device through a message target, with no real window, and looks
// at the input events that reach the server. A test broadcasts messages, the device queues what it
// makes of them, and drain takes the queue empty, so a second drain shows only what came in
// between. The mouse is given pointers to the window and the server, so it is built last and
// destroyed first.
std::vector<input_event> drain(tb_input_server& input)
{
    std::vector<input_event> events;
    input_event e;
    while (input.pop(e))
        events.push_back(e);
    return events;
}

TEST(mouse_windows, moves_and_the_left_button_become_events)
{
    message_register_target window;
    tb_input_server input;
    tb_device_mouse_windows mouse(&input, &window);
    // Window messages carry coordinates as 16-bit halves; read as unsigned, -4 would arrive as
    // 65532.
    EXPECT_TRUE(window.broadcast(nullptr, win32::WM_MOUSEMOVE, 0, win32::pack_position(-4, 300)));
    EXPECT_TRUE(window.broadcast(nullptr, win32::WM_LBUTTONDOWN, 0, 0));
    EXPECT_TRUE(window.broadcast(nullptr, win32::WM_LBUTTONUP, 0, 0));
    // The device does not take the right button, so the broadcast reports false and adds no event
    // to the three below.
    EXPECT_FALSE(window.broadcast(nullptr, win32::WM_RBUTTONDOWN, 0, 0));
    const std::vector<input_event> events = drain(input);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, input_event::pointer_move);
    EXPECT_EQ(events[0].x, -4) << "left of the window stays negative";
    EXPECT_EQ(events[0].y, 300);
    EXPECT_EQ(events[1].kind, input_event::press);
    EXPECT_EQ(events[1].code, key_code::left_button);
    EXPECT_EQ(events[2].kind, input_event::release);
}

TEST(mouse_windows, asked_for_the_pointer_it_gives_the_last_move_again)
{
    message_register_target window;
    tb_input_server input;
    tb_device_mouse_windows mouse(&input, &window);
    window.broadcast(nullptr, win32::WM_MOUSEMOVE, 0, win32::pack_position(10, 20));
    window.broadcast(nullptr, win32::WM_MOUSEMOVE, 0, win32::pack_position(360, 290));
    drain(input); // dropped, as the warning drops them
    // The queue is empty here, so the one event below can come only from this call, and it must
    // carry the second position, not the first.
    mouse.query_position();
    const std::vector<input_event> events = drain(input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, input_event::pointer_move);
    EXPECT_EQ(events[0].x, 360);
    EXPECT_EQ(events[0].y, 290);
}

TEST(mouse_windows, with_no_window_and_no_move_there_is_nothing_to_tell)
{
    message_register_target window;
    tb_input_server input;
    tb_device_mouse_windows mouse(&input, &window);
    // No move came before, so an event with a default position such as (0, 0) would be wrong; the
    // count must stay 0.
    mouse.query_position();
    EXPECT_EQ(input.count(), 0u);
}

} // namespace
