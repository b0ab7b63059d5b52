// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_fd_io.h"

#include <cerrno>
#include <unistd.h>

namespace tb_fd_io {
bool write_all(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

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
} // namespace tb_fd_io
