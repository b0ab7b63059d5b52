// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int open_flags(tb_regular_file::mode how)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for its other end.
    const int common = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (how) {
    case tb_regular_file::mode::read:
        return common | O_RDONLY;
    case tb_regular_file::mode::append:
        return common | O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW;
    case tb_regular_file::mode::create_new:
        // O_EXCL refuses a link as well as any other thing at the name.
        return common | O_RDWR | O_CREAT | O_EXCL;
    }
    return common | O_RDONLY;
}

// A file to be written must be the running user's alone: not one of another user's, and not a
// second name that someone made for a file of ours.
bool may_write_through(const struct stat& info)
{
    return info.st_uid == geteuid() && info.st_nlink == 1;
}

} // namespace

tb_regular_file::tb_regular_file(const std::string& path, mode how, unsigned permissions)
{
    int fd = open(path.c_str(), open_flags(how), permissions);
    if (fd < 0) {
        const int error = errno;
        missing_ = error == ENOENT;
        taken_ = how == mode::create_new && error == EEXIST;
        // ELOOP: a link where links are not followed.
        not_regular_ = error == EISDIR || error == ELOOP;
        failure_ = std::strerror(error);
        return;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        not_regular_ = true;
        failure_ = "not a regular file";
        close(fd);
        return;
    }
    if (how != mode::read && !may_write_through(info)) {
        failure_ = "not a file of the user's own";
        close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    permissions_ = info.st_mode & 07777;
}

tb_regular_file::~tb_regular_file()
{
    if (fd_ >= 0)
        close(fd_);
}

uint64_t tb_regular_file::current_size() const
{
    struct stat info;
    if (fd_ < 0 || fstat(fd_, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool tb_regular_file::read_at(uint64_t offset, size_t count, std::string& out) const
{
    out.clear();
    if (fd_ < 0)
        return false;
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return true;
}

bool tb_regular_file::replace(const std::string& bytes)
{
    if (fd_ < 0 || ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
        return false;
    return write(bytes);
}
