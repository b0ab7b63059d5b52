// SPDX-License-Identifier: GPL-3.0-or-later
// Names are UTF-16 at the system. Text that is no UTF-8 (a name in a disc's own files, written
// on a system of the ANSI code page) is read in that code page, as the system's own narrow calls
// would; a name that is no proper UTF-16 comes back with its broken part replaced. Neither
// conversion fails, so no name can end the program.
#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
std::wstring widened(const std::string& text, UINT code_page, DWORD flags)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(code_page, flags, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(code_page, flags, text.data(), int(text.size()), wide.data(), length);
    return wide;
}
} // namespace

std::filesystem::path tb_path_from_text(const std::string& text)
{
    std::wstring wide = widened(text, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty())
        wide = widened(text, CP_ACP, 0);
    return std::filesystem::path(wide);
}

std::string tb_path_text(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    if (wide.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string text(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}
