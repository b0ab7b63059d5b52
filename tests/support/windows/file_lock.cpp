// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/file_lock.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
// Holds an exclusive lock on a file, made if missing, from construction to destruction.
#define NOMINMAX 1
#include <windows.h>

file_lock::file_lock(const std::string& path)
{
    HANDLE file = CreateFileW(tb_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    descriptor_ = reinterpret_cast<long long>(file);
    OVERLAPPED whole{};
    // Without the flag to fail at once, this waits until another holder lets go. The two MAXDWORD
    // halves cover the whole range from offset 0.
    held_ = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

file_lock::~file_lock()
{
    // -1 means that no file was opened. Closing the handle also gives up the lock.
    if (descriptor_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(descriptor_));
}
