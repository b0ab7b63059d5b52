// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_file_identity.h"

#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
// File times count 100 ns steps.
int64_t to_ns(LARGE_INTEGER time)
{
    return int64_t(time.QuadPart) * 100;
}
} // namespace

// Fills out in one assignment after every query has succeeded; on any false return it keeps what
// the caller had in it.
bool tb_file_identity::of_regular_file(const std::string& path, tb_file_identity& out)
{
    if (path.empty())
        return false;
    // No access asked for: the file's status can be read while another program holds it.
    const HANDLE handle =
        CreateFileW(tb_path_from_text(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    // Two queries are needed: the first gives volume, index and size, the second the change time,
    // which the first lacks. FILE_FLAG_BACKUP_SEMANTICS lets directories open too, so the
    // attribute test has to turn them away.
    const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
                       GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // Closed before the result is looked at, so both ways out release the handle.
    CloseHandle(handle);
    if (!known)
        return false;
    // Index and size come as 32-bit halves: a high part of 1 and a low part of 5 make 4294967301.
    out = {info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
           uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow, to_ns(times.LastWriteTime), to_ns(times.ChangeTime)};
    return true;
}
