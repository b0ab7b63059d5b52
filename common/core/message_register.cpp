// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/message_register.h"

#include <algorithm>

message_register_target::~message_register_target() = default;

bool message_register_target::broadcast(void* window, uint32_t message, uint32_t wparam, int32_t lparam)
{
    // The receive call stands left of the ||, so it runs even when an earlier receiver has already
    // handled the message; with the operands swapped, the short circuit would skip the rest.
    bool handled = false;
    // By index, so a receiver added from inside receive cannot invalidate the walk.
    for (size_t i = 0; i < receivers_.size(); ++i)
        handled = receivers_[i]->receive(window, message, wparam, lparam) || handled;
    return handled;
}

message_register::message_register(message_register_target* target) : target_(target)
{
    // A null target is accepted: the object then joins no list.
    if (target_)
        target_->receivers_.push_back(this);
}

message_register::~message_register()
{
    if (!target_)
        return;
    std::vector<message_register*>& list = target_->receivers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
