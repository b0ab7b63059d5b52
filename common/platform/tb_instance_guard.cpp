#include "tb_instance_guard.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Well below the file systems' 255-byte limit on one name.
const size_t max_name_length = 200;

bool usable_directory_name(const char* path)
{
    return path && path[0] == '/';
}

int open_directory(const std::string& path, int flags = 0)
{
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

// Our own directory in the system's temporary directory. Others can write there, so it must be a
// real directory (not a link), ours, and closed to everyone else before we trust a lock in it.
int open_private_directory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = usable_directory_name(tmp) ? tmp : "/tmp";
    path += "/brimdisc-" + std::to_string(getuid());
    mkdir(path.c_str(), 0700);
    int dir = open_directory(path, O_NOFOLLOW);
    if (dir < 0)
        return -1;
    struct stat info;
    if (fstat(dir, &info) != 0 || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        close(dir);
        return -1;
    }
    return dir;
}

int open_lock_directory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (usable_directory_name(runtime)) {
        int dir = open_directory(runtime);
        if (dir >= 0)
            return dir;
    }
    return open_private_directory();
}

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
    int dir = open_lock_directory();
    if (dir < 0)
        return;
    // Close-on-exec: a program we start must not inherit the lock and outlive us holding it.
    int fd = openat(dir, lock_file_name(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    close(dir);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

tb_instance_guard::~tb_instance_guard()
{
    // The file stays: removing it would let a newcomer lock a fresh file while we still hold this one.
    if (fd_ >= 0)
        close(fd_);
}

bool tb_instance_guard::is_valid() const
{
    return fd_ >= 0;
}
