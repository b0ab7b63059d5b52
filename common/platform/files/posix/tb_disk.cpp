// SPDX-License-Identifier: GPL-3.0-or-later
// Here only "/" separates names; a backslash may be part of one.
#include "platform/files/tb_disk.h"

#include "platform/files/tb_disk_system.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int64_t to_ns(const timespec& t)
{
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string join(const std::string& directory, const std::string& name)
{
    const bool separated = directory.empty() || directory.back() == '/';
    return separated ? directory + name : directory + "/" + name;
}

bool path_exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// "D:\lang_none\": a path written on Windows, with a drive letter.
bool has_drive_letter(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Where the name that starts at pos in part ends: at the end of the longest run up to a
// backslash (or the end) that exists as written below dir, else at the first backslash.
size_t name_end(const std::string& dir, const std::string& part, size_t pos)
{
    const size_t first = std::min(part.find('\\', pos), part.size());
    for (size_t end = part.size(); end > first; end = part.rfind('\\', end - 1))
        if (path_exists(join(dir, part.substr(pos, end - pos))))
            return end;
    return first;
}

// One "/"-separated part of a path, below parent, with "/" for each backslash that separates.
std::string native_part(const std::string& parent, const std::string& part)
{
    std::string native;
    size_t pos = 0;
    for (;;) {
        const size_t end = name_end(native.empty() ? parent : join(parent, native), part, pos);
        native += part.substr(pos, end - pos);
        if (end == part.size())
            return native;
        native += '/';
        pos = end + 1;
    }
}
} // namespace

namespace tb_disk {
std::string native_path(const std::string& path)
{
    std::string native = path;
    if (has_drive_letter(path)) {
        std::replace(native.begin(), native.end(), '\\', '/');
        return native;
    }
    if (path.find('\\') == std::string::npos)
        return native;
    native.clear();
    size_t pos = 0;
    for (;;) {
        const size_t end = std::min(path.find('/', pos), path.size());
        native += native_part(native, path.substr(pos, end - pos));
        if (end == path.size())
            return native;
        native += '/';
        pos = end + 1;
    }
}
} // namespace tb_disk

namespace tb_disk_system {
bool is_separator(char c)
{
    return c == '/';
}

size_t root_length(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? 1 : 0;
}

std::string join_as_written(const std::string&, const std::string& found, const std::string& name, size_t)
{
    return join(found, name);
}

kind kind_of(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return kind::missing;
    return S_ISDIR(st.st_mode) ? kind::directory : kind::other;
}

bool list_tree(const std::string& directory, std::vector<std::string>& names, bool& not_a_directory)
{
    std::error_code error;
    std::filesystem::path root(directory);
    // Directory links are not followed, so a link back up the tree cannot loop.
    std::filesystem::recursive_directory_iterator it(root, error);
    if (error) {
        not_a_directory = error == std::errc::not_a_directory;
        return false;
    }
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        if (it->is_regular_file(error))
            names.push_back(it->path().lexically_relative(root).generic_string());
    }
    return true;
}

int open_file(const std::string& native, bool& may_lie_in_image)
{
    // Non-blocking so that a pipe under a data name cannot stall the open; refused below.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        may_lie_in_image = errno == ENOTDIR;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool file_size(int fd, uint64_t& out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    out = uint64_t(st.st_size);
    return true;
}

bool stamp_directory(const std::string& directory, directory_stamp& stamp)
{
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.modified_ns = to_ns(st.st_mtim);
    stamp.changed_ns = to_ns(st.st_ctim);
    return true;
}

int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return to_ns(t);
}

bool read_names(const std::string& directory, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return true;
}
} // namespace tb_disk_system
