// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_web_address.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <shellapi.h>

// A browser's registered command line may take the address unquoted or in quotes, so an address
// with a blank or a quote could add arguments of its own there; a web address has neither (they
// are written %20 and %22).
bool tb_open_web_address(const std::string& address, std::string& failure)
{
    const std::wstring wide = tb_wide(address);
    if (!tb_is_web_address(address) || address.find_first_of(" \"") != std::string::npos || wide.empty()) {
        failure = "not a web address: " + address;
        return false;
    }
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success.
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        failure = "ShellExecute, " + address;
        return false;
    }
    return true;
}
