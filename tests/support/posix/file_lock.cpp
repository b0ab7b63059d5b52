// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Takes an exclusive flock, creating the file if needed. If the open fails, held_ stays false;
// closing the descriptor in the destructor gives up the lock.
file_lock::file_lock(const std::string& path)
{
    // Without O_CLOEXEC a spawned program would inherit the descriptor and keep the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    descriptor_ = fd;
    held_ = flock(fd, LOCK_EX) == 0;
}

file_lock::~file_lock()
{
    if (descriptor_ >= 0)
        close(int(descriptor_));
}
