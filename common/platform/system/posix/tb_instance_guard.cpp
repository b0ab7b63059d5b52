// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_instance_guard.h"

#include "platform/system/tb_user_folders.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int open_directory(const std::string& path, int flags = 0)
{
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

// Ours and writable by nobody else: no other user can plant or remove a lock file in it.
bool only_we_control(int dir)
{
    struct stat info;
    return fstat(dir, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 022) == 0;
}

int open_private(int dir)
{
    if (dir >= 0 && !only_we_control(dir)) {
        close(dir);
        return -1;
    }
    return dir;
}

// Usable only when it is really the user's own (after su it may still name the first user's).
int open_runtime_directory()
{
    const std::string runtime = tb_runtime_folder();
    return runtime.empty() ? -1 : open_private(open_directory(runtime));
}

// The program's cache folder (see tb_user_folders.h), which must be a real directory, not a link
// to somewhere else.
int open_cache_directory()
{
    std::string path;
    return tb_make_cache_folder(path) ? open_private(open_directory(path, O_NOFOLLOW)) : -1;
}

// The lock file, never through a link: whatever else has its name in our own directory (a link,
// a FIFO, someone else's file) is removed and the file made anew.
int open_lock_file(int dir, const std::string& file)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat info;
        if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid())
            return fd;
        if (fd >= 0)
            close(fd);
        else if (errno != ELOOP && errno != EACCES)
            return -1;
        unlinkat(dir, file.c_str(), 0);
    }
    return -1;
}

// Well below the file systems' 255-byte limit on one name.
const size_t max_name_length = 200;

bool is_name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string tb_instance_guard::lock_file_name(const std::string& name)
{
    // Every run of other characters (backslashes, dots, underscores) becomes one "_", and none
    // leads or trails, so the result is a plain file name in the directory.
    std::string file;
    bool pending_separator = false;
    for (char c : name) {
        if (!is_name_character(c)) {
            pending_separator = !file.empty();
            continue;
        }
        if (pending_separator)
            file += '_';
        pending_separator = false;
        file += c;
    }
    if (file.empty())
        file = "instance";
    file.resize(std::min<size_t>(file.size(), max_name_length));
    return file + ".lock";
}

tb_instance_guard::tb_instance_guard(const std::string& name)
{
    const std::string file = lock_file_name(name);
    int (*const places[])() = {open_runtime_directory, open_cache_directory};
    for (auto open_place : places) {
        int dir = open_place();
        if (dir < 0)
            continue;
        const bool done = lock_in(dir, file);
        close(dir);
        if (done)
            return;
    }
}

// True when the question is settled here: the lock is ours, or another holder has it.
bool tb_instance_guard::lock_in(int directory, const std::string& file)
{
    // Close-on-exec: a program we start must not inherit the lock and outlive us holding it.
    int fd = open_lock_file(directory, file);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_ = fd;
        return true;
    }
    taken_ = errno == EWOULDBLOCK;
    close(fd);
    return taken_;
}

tb_instance_guard::~tb_instance_guard()
{
    // The file stays: removing it would let a newcomer lock a fresh file while we still hold this one.
    if (held_ >= 0)
        close(int(held_));
}

bool tb_instance_guard::is_valid() const
{
    return held_ >= 0;
}
