// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/tb_input_server.h"

// Hands events out oldest first from the one queue that navigation requests share; an empty queue
// leaves the caller's event untouched.
bool tb_input_server::pop(input_event& event)
{
    if (queue_.empty())
        return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

void tb_input_server::push_nav(const tb_nav_request& request)
{
    input_event event;
    event.kind = input_event::navigate;
    event.nav = request;
    queue_.push_back(event);
}
