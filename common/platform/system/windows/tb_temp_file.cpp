// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_temp_file.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <climits>
#include <random>

namespace {

// The user's temporary folder (%TMP%, %TEMP%, else the profile's), which other users cannot
// enter; with its trailing backslash.
std::wstring temp_directory()
{
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
    return length == 0 || length > MAX_PATH + 1 ? std::wstring() : std::wstring(buffer, length);
}

std::wstring random_part()
{
    static std::random_device seed;
    static std::mt19937_64 numbers(seed());
    const wchar_t* const digits = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring part;
    for (uint64_t value = numbers(); part.size() < 12; value /= 36)
        part += digits[value % 36];
    return part;
}

bool write_all(HANDLE file, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

tb_temp_file::~tb_temp_file()
{
    if (!path_.empty())
        DeleteFileW(tb_wide(path_).c_str());
}

// CREATE_NEW never opens what is already there, so nothing planted at the name is written through;
// the file is the user's own, in the user's own folder.
bool tb_temp_file::create(const std::string& bytes, const std::string& suffix)
{
    const std::wstring directory = temp_directory();
    const std::wstring wide_suffix = suffix.empty() ? std::wstring() : tb_wide(suffix);
    if (!path_.empty() || directory.empty() || (!suffix.empty() && wide_suffix.empty()))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = directory + L"brimdisc-movie-" + random_part() + wide_suffix;
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        bool ok = write_all(file, bytes);
        ok = CloseHandle(file) && ok;
        if (!ok) {
            DeleteFileW(name.c_str());
            return false;
        }
        path_ = tb_narrow(name);
        return true;
    }
    return false;
}
