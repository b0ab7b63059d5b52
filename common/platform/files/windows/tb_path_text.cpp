// SPDX-License-Identifier: GPL-3.0-or-later
// Names are UTF-16 at the system. Text that is no UTF-8 (a name in a disc's own files, written
// on a system of the ANSI code page) is read in that code page, as the system's own narrow calls
// would; a name that is no proper UTF-16 comes back with its broken part replaced. Neither
// conversion fails, so no name can end the program.
#include "platform/files/tb_path_text.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
std::wstring widened_in_ansi_code_page(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}
} // namespace

std::filesystem::path tb_path_from_text(const std::string& text)
{
    // A NUL would end the name early at the system, so a name holding one names nothing.
    if (text.find('\0') != std::string::npos)
        return {};
    std::wstring wide = tb_wide(text);
    if (wide.empty() && !text.empty())
        wide = widened_in_ansi_code_page(text);
    return std::filesystem::path(wide);
}

std::string tb_path_text(const std::filesystem::path& path)
{
    return tb_narrow(path.native());
}
