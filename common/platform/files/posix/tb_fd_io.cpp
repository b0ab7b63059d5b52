// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_fd_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb_fd_io {
bool write_all(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, or the loop could spin.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Leaves the descriptor's own offset alone; a file ending early gives false, with out perhaps part
// filled.
bool read_exact_at(int fd, uint64_t offset, size_t length, char* out)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, out + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// One read, possibly short; 0 means end of file, an error or a negative fd alike.
size_t read_some_at(int fd, uint64_t offset, size_t length, char* out)
{
    if (fd < 0 || length == 0)
        return 0;
    for (;;) {
        ssize_t got = ::pread(fd, out, length, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? 0 : size_t(got);
    }
}

int open_regular(const std::string& path, uint64_t& size)
{
    // O_NONBLOCK keeps a pipe without a writer from stalling the open; fstat then judges what was
    // opened, not the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        size = uint64_t(st.st_size);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Accepts the -1 of a failed open_regular.
void close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}
} // namespace tb_fd_io
