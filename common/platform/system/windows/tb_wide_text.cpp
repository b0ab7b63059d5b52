// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
// Converts text between UTF-8 and UTF-16 with two system calls each way, the first measuring the
// result and the second filling a string of that size; empty input and failure both give an empty
// string.
#define NOMINMAX 1
#include <windows.h>

#include <climits>

std::wstring tb_wide(const std::string& text)
{
    // The system takes the length as an int, so longer text is turned away before the cast.
    if (text.empty() || text.size() > INT_MAX || text.find('\0') != std::string::npos)
        return {};
    const int size = int(text.size());
    // With an explicit size no terminating NUL is counted: the two bytes of "é" give length 1.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string tb_narrow(const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int size = int(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string narrow(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
