// SPDX-License-Identifier: GPL-3.0-or-later
// Descriptors are the C library's, each over a system handle; reads at an offset go to the
// handle, so they move nothing that another reader of the descriptor relies on.
#include "platform/files/tb_fd_io.h"

#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>

namespace {
// The largest transfer one call makes: the calls count in 32 bits.
constexpr size_t largest_transfer = 1u << 30;

HANDLE handle_of(int fd)
{
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// One read at offset: the count read (0 at the end), or false on an error.
bool read_once(HANDLE handle, uint64_t offset, size_t length, char* out, size_t& got)
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD count = 0;
    got = 0;
    if (!ReadFile(handle, out, DWORD(std::min(length, largest_transfer)), &count, &at))
        return GetLastError() == ERROR_HANDLE_EOF;
    got = count;
    return true;
}
} // namespace

namespace tb_fd_io {
bool write_all(int fd, const char* data, size_t size)
{
    // The C library's write keeps to the descriptor's mode: appending moves to the end first.
    size_t done = 0;
    while (done < size) {
        const int n = _write(fd, data + done, unsigned(std::min(size - done, largest_transfer)));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool read_exact_at(int fd, uint64_t offset, size_t length, char* out)
{
    const HANDLE handle = handle_of(fd);
    size_t done = 0;
    while (done < length) {
        size_t got = 0;
        if (handle == INVALID_HANDLE_VALUE || !read_once(handle, offset + done, length - done, out + done, got) ||
            got == 0)
            return false;
        done += got;
    }
    return true;
}

size_t read_some_at(int fd, uint64_t offset, size_t length, char* out)
{
    const HANDLE handle = handle_of(fd);
    size_t got = 0;
    if (handle == INVALID_HANDLE_VALUE || length == 0 || !read_once(handle, offset, length, out, got))
        return 0;
    return got;
}

int open_regular(const std::string& path, uint64_t& size)
{
    // A named pipe opens at once or not at all, so nothing waits here; it is refused below.
    const HANDLE handle = CreateFileW(tb_path_from_text(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        SetLastError(ERROR_BAD_FILE_TYPE);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return -1;
    }
    size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return fd;
}

void close(int fd)
{
    if (fd >= 0)
        _close(fd);
}
} // namespace tb_fd_io
