// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/windows/wide_text.h"

#define WIN32_LEAN_AND_MEAN
// Converts between UTF-8 and Windows' wide strings, each way with one call for the size and a
// second to fill the string.
#define NOMINMAX 1
#include <windows.h>

std::wstring wide_text(const std::string& utf8)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::string utf8_text(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    // The length is passed explicitly, so no closing zero is counted in size; a failed call gives
    // 0 and an empty result.
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}
