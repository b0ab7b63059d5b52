// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the shared part of tb_disc_locator asks of the system: where discs are mounted and how
// a root is written. Each system's folder defines it.
#include "platform/files/tb_disc_locator.h"

#include <string>
#include <vector>

namespace tb_disc_locator_system {
// This system's places before BRIMDISC_MOUNT_FOLDERS is applied: the mount table (empty where
// there is none) and, unless folders_named says the variable names them, the mount folders.
tb_disc_places system_places(bool folders_named);
// What separates the folders in BRIMDISC_MOUNT_FOLDERS.
extern const char folder_list_separator;
// The disc mounts of the places' mount table, in the table's order.
std::vector<std::string> mounted_discs(const tb_disc_places& places);
// The folders below a mount folder that may be discs, in the order they are tried.
std::vector<std::string> folders_below(const std::string& folder);
// The root written as an absolute path without a separator at its end, as discs are compared.
std::string root_name(const std::string& root);
} // namespace tb_disc_locator_system
