// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option store as a text file in the format of a registry export (see tb_registry_text.h),
// holding keys under HKEY_LOCAL_MACHINE: the store where the system has no registry, and
// wherever BRIMDISC_REGISTRY names such a file. Reading needs only read access; a write replaces
// the whole file atomically, so a crash never leaves it half written. The rules of both are
// those of the registry functions (tb_registry.h); only the file's path is given here.
#include <cstddef>
#include <string>

// The value of the store at path, as read_registry_value reads it.
bool tb_store_read_value(const std::string& path, const std::string& key_path, const std::string& value_name,
                         std::string& out, size_t capacity);
// Sets the value in the store at path, as write_registry_value does.
bool tb_store_write_value(const std::string& path, const std::string& key_path, const std::string& value_name,
                          const std::string& value);
