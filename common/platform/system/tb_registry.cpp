// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry.h"

#include <climits>
#include <cstdlib>

namespace {
const size_t int_capacity = 200;
}

bool read_registry_int(const std::string& key_path, const std::string& value_name, int& out)
{
    std::string text;
    if (!read_registry_value(key_path, value_name, text, int_capacity))
        return false;
    // The original's long was 32 bits: an out-of-range number saturates there.
    long number = std::strtol(text.c_str(), nullptr, 10);
    out = static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
    return true;
}
