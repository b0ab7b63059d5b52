// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface's own receiver of window messages: sound and video pause while the window is
// moved or its menu is open, and the time spent there does not count as frame time.
#include "core/message_register.h"

class tb_interface_windows;

class tb_interface_windows_message_register : public message_register {
public:
    tb_interface_windows_message_register(tb_interface_windows* owner, message_register_target* target);

    bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) override;

private:
    tb_interface_windows* owner_;
};
