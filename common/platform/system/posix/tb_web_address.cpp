// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_web_address.h"

#include "platform/system/tb_process.h"

// Hands a checked web address to xdg-open without waiting for it, so true means that the opener
// started, not that a page was shown.
bool tb_open_web_address(const std::string& address, std::string& failure)
{
    if (!tb_is_web_address(address)) {
        failure = "not a web address: " + address;
        return false;
    }
    const std::string opener = tb_find_program_in_path("xdg-open");
    if (opener.empty() || !tb_start_process(opener, {"xdg-open", address})) {
        failure = "xdg-open, " + address;
        return false;
    }
    return true;
}
