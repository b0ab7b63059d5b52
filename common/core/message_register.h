// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window messages to every interested object: the owner of the window is a target, and each
// object that wants its messages holds a message_register, registered from its construction to
// its destruction. Receivers must be destroyed before their target.
#include <cstdint>
#include <vector>

class message_register;

class message_register_target {
public:
    message_register_target() = default;
    message_register_target(const message_register_target&) = delete;
    message_register_target& operator=(const message_register_target&) = delete;
    // Frees the list only; receivers are not told.
    virtual ~message_register_target();

    // Hands the message to every receiver in registration order, each once, and tells whether
    // at least one handled it; a receiver that handles it does not stop the others.
    bool broadcast(void* window, uint32_t message, uint32_t wparam, int32_t lparam);
    uint32_t count() const { return static_cast<uint32_t>(receivers_.size()); }

private:
    friend class message_register;
    std::vector<message_register*> receivers_;
};

class message_register {
public:
    explicit message_register(message_register_target* target);
    message_register(const message_register&) = delete;
    message_register& operator=(const message_register&) = delete;
    virtual ~message_register();

    // True when this receiver handled the message. Must not create or destroy receivers.
    virtual bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) = 0;

private:
    message_register_target* target_;
};
