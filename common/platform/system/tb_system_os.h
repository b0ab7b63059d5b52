// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the shared part of tb_system asks of the operating system; each system's folder defines it.
#include "platform/system/tb_system.h"

#include <string>

namespace tb_system_os {
// The version when no provider names one: the system's own, or a system that needs nothing
// installed where the system is not the one installed on.
bool own_version(tb_os_version& info);
// Allows the process to restart the machine (allowed true) or withdraws that again; false when
// it cannot be allowed.
bool allow_restart(bool allowed);
// The restart when no command is configured.
tb_restart_result restart_without_command();
// Loads one library of the multimedia run time for good; false with the loader's reason.
bool load_library(const std::string& name, std::string& reason);
} // namespace tb_system_os
