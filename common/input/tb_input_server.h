// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The queue of input events that the devices fill and the engine drains once per frame; among
// them the navigation requests of keys, pads and fingers, which go to the player's navigator.
#include "input/tb_nav_request.h"

#include <cstddef>
#include <cstdint>
#include <deque>

struct input_event {
    enum kind_t : uint32_t { press = 0, release = 1, pointer_move = 2, navigate = 3 };
    uint32_t kind = press;
    uint32_t code = 0; // key code or 128 for the left mouse button; press and release only
    int32_t x = 0;     // pointer position in window client pixels; pointer move only
    int32_t y = 0;
    tb_nav_request nav{}; // navigate only
};

// The program's own key codes.
namespace key_code {
constexpr uint32_t left_button = 128;
constexpr uint32_t escape = 147;
} // namespace key_code

class tb_input_server {
public:
    virtual ~tb_input_server() = default;
    void push(const input_event& event) { queue_.push_back(event); }
    // Takes the oldest event; false when the queue is empty.
    bool pop(input_event& event);
    size_t count() const { return queue_.size(); }

    // A navigation request, in its place among the events: a key's request comes before its
    // press event, so a click it asks for is over before the key reaches the screen.
    void push_nav(const tb_nav_request& request);

private:
    std::deque<input_event> queue_;
};
