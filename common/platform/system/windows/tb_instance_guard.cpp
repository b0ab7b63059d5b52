// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_instance_guard.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

namespace {

const char* const mailslot_prefix = "\\\\.\\mailslot\\";

std::string mailslot_name(const std::string& name)
{
    return name.rfind(mailslot_prefix, 0) == 0 ? name : mailslot_prefix + name;
}

} // namespace

// The mailslot is never read from: it only holds the name until it is closed, by us or by the
// system when the process ends. A second creation of the same name fails, in any session.
tb_instance_guard::tb_instance_guard(const std::string& name)
{
    const std::wstring wide = tb_wide(mailslot_name(name));
    if (wide.empty())
        return;
    const HANDLE slot = CreateMailslotW(wide.c_str(), 0, MAILSLOT_WAIT_FOREVER, nullptr);
    if (slot == INVALID_HANDLE_VALUE) {
        taken_ = GetLastError() == ERROR_ALREADY_EXISTS;
        return;
    }
    held_ = reinterpret_cast<std::intptr_t>(slot);
}

tb_instance_guard::~tb_instance_guard()
{
    if (held_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(held_));
}

bool tb_instance_guard::is_valid() const
{
    return held_ != -1;
}
