// SPDX-License-Identifier: GPL-3.0-or-later
// Here a backslash always separates names, as "/" does; names go to the system in UTF-16.
#include "platform/files/tb_disk.h"

#include "platform/files/tb_disk_system.h"
#include "platform/files/tb_fd_io.h"
#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

#include <algorithm>

namespace {
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring wide(const std::string& path)
{
    return tb_path_from_text(path).wstring();
}

std::string narrow(const wchar_t* name)
{
    return tb_path_text(std::filesystem::path(name));
}

using tb_disk_system::is_separator;

std::string join(const std::string& directory, const std::string& name)
{
    const bool separated = directory.empty() || is_separator(directory.back());
    return separated ? directory + name : directory + "/" + name;
}

DWORD attributes_of(const std::string& path)
{
    return GetFileAttributesW(wide(path).c_str());
}

bool is_directory(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The failures of opening a name whose folder is no folder: it may lie inside a disc image.
bool may_lie_in_image(DWORD error)
{
    return error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME ||
           error == ERROR_FILE_NOT_FOUND;
}

// The regular files below directory, not entering reparse points (a junction back up the tree
// cannot loop), with "/" separators.
bool list_below(const std::string& directory, const std::string& prefix, std::vector<std::string>& names)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(wide(join(directory, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        const std::string name = narrow(entry.cFileName);
        if (name == "." || name == "..")
            continue;
        const bool directory_entry = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (!directory_entry)
            names.push_back(prefix + name);
        else if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            ok = list_below(join(directory, name), prefix + name + "/", names) && ok;
    } while (FindNextFileW(search, &entry));
    ok = ok && GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return ok;
}

uint64_t to_ns(FILETIME time)
{
    return (uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) * 100;
}
} // namespace

namespace tb_disk {
std::string native_path(const std::string& path)
{
    // A path of the "\\?\" form goes to the system unparsed, where "/" separates nothing.
    if (path.rfind("\\\\?\\", 0) == 0)
        return path;
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}
} // namespace tb_disk

namespace tb_disk_system {
bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// The part of a path that names where it starts and is taken as it stands: a drive (D:), a
// share (two separators, the server and the share; a device path such as \\?\C: alike), the
// current drive's root (one separator); nothing for a relative path.
size_t root_length(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return 2;
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        size_t end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            end = path.find_first_of("/\\", end + (part ? 1 : 0));
            if (end == std::string::npos)
                return path.size();
        }
        return end;
    }
    return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

// Each name is joined with the separator the path had before it, so that a path found as
// written comes back as written; in the long form only "\\" separates.
std::string join_as_written(const std::string& path, const std::string& found, const std::string& name, size_t start)
{
    const bool long_form = path.rfind("\\\\?\\", 0) == 0;
    const bool separated = !found.empty() && !is_separator(found.back()) && found.back() != ':';
    return separated ? found + (long_form ? '\\' : path[start - 1]) + name : found + name;
}

kind kind_of(const std::string& path)
{
    const DWORD attributes = attributes_of(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return kind::missing;
    return is_directory(attributes) ? kind::directory : kind::other;
}

bool list_tree(const std::string& directory, std::vector<std::string>& names, bool& not_a_directory)
{
    not_a_directory = !is_directory(attributes_of(directory));
    return !not_a_directory && list_below(directory, "", names);
}

int open_file(const std::string& native, bool& may_lie_in_image)
{
    uint64_t size = 0;
    const int fd = tb_fd_io::open_regular(native, size);
    if (fd < 0)
        may_lie_in_image = ::may_lie_in_image(GetLastError());
    return fd;
}

bool file_size(int fd, uint64_t& out)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &size))
        return false;
    out = uint64_t(size.QuadPart);
    return true;
}

bool stamp_directory(const std::string& directory, directory_stamp& stamp)
{
    const HANDLE handle =
        CreateFileW(wide(directory).c_str(), 0, share_all, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info) &&
                       GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!known)
        return false;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.modified_ns = int64_t(to_ns(info.ftLastWriteTime));
    stamp.changed_ns = int64_t(times.ChangeTime.QuadPart) * 100;
    return true;
}

// The moment in the count of the file times, which the settle time compares.
int64_t now_ns()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return int64_t(to_ns(now));
}

bool read_names(const std::string& directory, std::vector<std::string>& names)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(wide(join(directory, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::string name = narrow(entry.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return true;
}
} // namespace tb_disk_system
