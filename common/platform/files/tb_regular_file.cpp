// SPDX-License-Identifier: GPL-3.0-or-later
// What every system shares of a regular file: the reads and writes over what opening checked.
#include "platform/files/tb_regular_file.h"

#include "platform/files/tb_fd_io.h"

bool tb_regular_file::read_all(size_t limit, std::string& out) const
{
    // One byte more than its size tells a file that grew since it was opened.
    if (fd_ < 0 || size_ > limit || !read_at(0, static_cast<size_t>(size_) + 1, out))
        return false;
    // With size_ and limit both 10, 11 bytes are asked for; a file that has grown yields all 11
    // and is refused.
    return out.size() <= limit;
}

bool tb_regular_file::write(const std::string& bytes)
{
    return fd_ >= 0 && tb_fd_io::write_all(fd_, bytes);
}
