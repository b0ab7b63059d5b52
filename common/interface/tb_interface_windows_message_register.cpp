// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/tb_interface_windows_message_register.h"

#include "interface/tb_interface_windows.h"
#include "platform/display/tb_window.h"

// Tells the owning interface to pause when a menu opens or a move or resize of the window begins,
// and to resume when it ends; other messages return false.
tb_interface_windows_message_register::tb_interface_windows_message_register(tb_interface_windows* owner,
                                                                             message_register_target* target)
    : message_register(target), owner_(owner)
{
}

bool tb_interface_windows_message_register::receive(void*, uint32_t message, uint32_t, int32_t)
{
    switch (message) {
    case win32::WM_ENTERMENULOOP:
    case win32::WM_ENTERSIZEMOVE:
        owner_->set_paused(true);
        return true;
    case win32::WM_EXITMENULOOP:
    case win32::WM_EXITSIZEMOVE:
        owner_->set_paused(false);
        // Called only to bring the timer's last reading up to now; the seconds returned are
        // dropped.
        owner_->frame_time();
        return true;
    default:
        return false;
    }
}
