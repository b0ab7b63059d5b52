// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry_store_files.h"

#include "platform/files/tb_fd_io.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a writer waits for another one to finish, and how often it looks.
const int lock_wait_ms = 10000;
const int lock_poll_ms = 5;

std::string parent_directory(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_directories(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    std::string parent = parent_directory(path);
    if (parent != path && !make_directories(parent))
        return false;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string temporary_prefix(const std::string& path)
{
    return path + ".tmp-";
}

// <store>.tmp-PID-N, a temporary's name after its writer.
std::string temporary_name(const std::string& path, int attempt)
{
    return temporary_prefix(path) + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

// A fresh file beside the store, named after its writer. The umask decides its mode, as for any
// new file.
int create_temporary(const std::string& path, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporary_name(path, attempt);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The new text in the open file, with the old store's permissions, on the disk.
bool fill(int fd, const std::string& text, const unsigned* permissions)
{
    return tb_fd_io::write_all(fd, text) && (!permissions || fchmod(fd, *permissions) == 0) && fsync(fd) == 0;
}

// Gives the unnamed file open at fd a temporary's name beside the store.
bool name_unnamed(int fd, const std::string& path, std::string& temporary)
{
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporary_name(path, attempt);
        // AT_EMPTY_PATH needs a privilege on older kernels; /proc, where it is mounted, does the same
        // for anyone.
        if (linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0 ||
            linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The new text under a temporary's name beside the store. Where the file system can, the file
// has no name until it is whole, so a writer killed while writing leaves nothing behind;
// elsewhere it is named from the start, and the next read or write removes what a killed writer
// left.
bool write_temporary(const std::string& path, const std::string& text, const unsigned* permissions,
                     std::string& temporary)
{
    int fd = open(parent_directory(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const bool named = fill(fd, text, permissions) && name_unnamed(fd, path, temporary);
        close(fd);
        if (named)
            return true;
    }
    fd = create_temporary(path, temporary);
    if (fd < 0)
        return false;
    bool ok = fill(fd, text, permissions);
    ok = close(fd) == 0 && ok;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

// Writes the text to a temporary file in the store's directory and renames it over the store.
bool replace_whole_file(const std::string& path, const std::string& text, const unsigned* old_permissions)
{
    std::string temporary;
    if (!write_temporary(path, text, old_permissions, temporary))
        return false;
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    int dir = open(parent_directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir); // the rename itself reaches the disk
        close(dir);
    }
    return true;
}

// The writer's pid when name is one of our temporaries of the store (<store>.tmp-PID-N).
bool temporary_writer(const std::string& name, const std::string& prefix, pid_t& pid)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const char* digits = name.c_str() + prefix.size();
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || errno != 0 || number <= 0 || number > INT_MAX)
        return false;
    const char* attempt = end + 1;
    if (*attempt == '\0')
        return false;
    for (const char* c = attempt; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    pid = static_cast<pid_t>(number);
    return true;
}

// Temporaries left by writers that were killed before their rename. Runs under the writers' lock,
// so no writer of ours is between its create and its rename; a living pid is still spared.
void remove_stale_temporaries(const std::string& path)
{
    const std::string directory = parent_directory(path);
    const size_t slash = path.find_last_of('/');
    const std::string prefix = temporary_prefix(slash == std::string::npos ? path : path.substr(slash + 1));
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        pid_t pid = 0;
        if (temporary_writer(entry->d_name, prefix, pid) && kill(pid, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// A file beside the store that this process opens by name and writes or locks: only a regular
// file of the running user's with no other name, so that a link or a file planted there by
// another user is never used.
bool is_own_file(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1;
}

// Writers take turns on an exclusive lock of <store>.lock, held from the read of the store to the
// rename of its new text, so two writers at once never lose each other's values. Readers need no
// lock: they see the old file or the new one, whole. A reader takes it only to clear what killed
// writers left, when the lock is there and free at once; it never creates it.
class writer_lock {
public:
    enum class kind { writer, reader };

    writer_lock(const std::string& path, kind who)
    {
        const int access = who == kind::writer ? O_RDWR | O_CREAT : O_RDONLY;
        fd_ = open((path + ".lock").c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd_ >= 0 && !is_own_file(fd_))
            release();
        // A writer that is stopped, not dead, must not stall the others for ever.
        const int wait_ms = who == kind::writer ? lock_wait_ms : 0;
        for (int waited_ms = 0; fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0; waited_ms += lock_poll_ms) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited_ms >= wait_ms)
                release();
            else
                usleep(lock_poll_ms * 1000);
        }
    }
    ~writer_lock() { release(); }
    writer_lock(const writer_lock&) = delete;
    writer_lock& operator=(const writer_lock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

// The file that a write replaces: the store, or the file it names where it is a link, so that
// the link stays. Only links of the running user's own are followed: a link that another user
// put at the store's name (in a folder that user may write) would otherwise make this user's
// write replace a file that user chose. False for such a link, and for a loop of links.
bool store_to_replace(const std::string& store, std::string& out)
{
    std::string path = store;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            out = path;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (info.st_uid != geteuid() || length <= 0 || length >= ssize_t(sizeof target))
            return false;
        const std::string named(target, size_t(length));
        path = named[0] == '/' ? named : parent_directory(path) + "/" + named;
    }
    return false;
}

} // namespace

namespace tb_registry_store_files {

bool file_to_replace(const std::string& store, std::string& out)
{
    return store_to_replace(store, out);
}

bool make_parent_folders(const std::string& file)
{
    return make_directories(parent_directory(file));
}

bool as_only_writer(const std::string& file, const std::function<bool()>& work)
{
    writer_lock lock(file, writer_lock::kind::writer);
    if (!lock.held())
        return false;
    remove_stale_temporaries(file);
    return work();
}

void clear_after_dead_writers(const std::string& store)
{
    std::string path;
    if (!store_to_replace(store, path))
        return;
    writer_lock lock(path, writer_lock::kind::reader);
    if (lock.held())
        remove_stale_temporaries(path);
}

bool replace_file(const std::string& file, const std::string& text, const unsigned* permissions)
{
    return replace_whole_file(file, text, permissions);
}

} // namespace tb_registry_store_files
