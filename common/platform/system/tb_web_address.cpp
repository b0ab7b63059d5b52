// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_web_address.h"

#include "core/tb_name_fold.h"

#include <algorithm>
#include <cstdint>

bool tb_is_web_address(const std::string& address)
{
    const std::string scheme = tb_fold_name(address.substr(0, 8));
    const bool web = scheme.starts_with("http://") || scheme.starts_with("https://");
    // Without the cast, bytes from 0x80 up would count as control characters where char is signed.
    return web && std::none_of(address.begin(), address.end(), [](char c) { return uint8_t(c) < 0x20; });
}
