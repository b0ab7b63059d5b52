// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disk.h"

#include "core/tb_name_fold.h"
#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_fd_io.h"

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

int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return to_ns(t);
}

std::string join(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

bool path_exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Where a path runs through a disc image: the image and the rest of the path inside it. Images
// already opened are tried first, so a file inside one costs a single status call here.
bool enter_image(const std::string& path, std::shared_ptr<const tb_disc_image>& image, std::string& inner)
{
    std::vector<size_t> ends;
    for (size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
        ends.push_back(end);
    ends.push_back(path.size());
    auto enter = [&](size_t end) {
        image = tb_disc_image::shared(path.substr(0, end));
        inner = end < path.size() ? path.substr(end + 1) : "";
        return image != nullptr;
    };
    for (size_t end : ends)
        if (tb_disc_image::remembered(path.substr(0, end)))
            return enter(end);
    for (size_t end : ends) {
        struct stat st {};
        if (::stat(path.substr(0, end).c_str(), &st) != 0)
            return false;
        if (!S_ISDIR(st.st_mode))
            return enter(end);
    }
    return false;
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

bool absolute_path(const std::string& path, std::string& out, size_t capacity)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        return false;
    std::string text = full.lexically_normal().string();
    if (text.size() + 1 > capacity)
        return false;
    out = text;
    return true;
}

bool list_files(const std::string& directory, std::vector<std::string>& names)
{
    names.clear();
    std::error_code error;
    std::filesystem::path root(directory);
    // Directory links are not followed, so a link back up the tree cannot loop.
    std::filesystem::recursive_directory_iterator it(root, error);
    if (error) {
        std::shared_ptr<const tb_disc_image> image;
        std::string inner;
        return error == std::errc::not_a_directory && enter_image(directory, image, inner) &&
               image->list_files(inner, names);
    }
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        if (it->is_regular_file(error))
            names.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(names.begin(), names.end());
    return true;
}
} // namespace tb_disk

tb_disk_file::~tb_disk_file()
{
    close();
}

bool tb_disk_file::open(const std::string& native)
{
    close();
    // Non-blocking so that a pipe under a data name cannot stall the open; refused below.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOTDIR && open_in_image(native);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool tb_disk_file::open_in_image(const std::string& native)
{
    std::shared_ptr<const tb_disc_image> image;
    std::string inner;
    if (!enter_image(native, image, inner) || !image->find_file(inner, start_, length_))
        return false;
    image_ = std::move(image);
    return true;
}

void tb_disk_file::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    image_.reset();
    start_ = length_ = 0;
}

bool tb_disk_file::size(uint64_t& out) const
{
    if (image_) {
        out = length_;
        return true;
    }
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return false;
    out = uint64_t(st.st_size);
    return true;
}

bool tb_disk_file::read_at(uint64_t offset, size_t length, char* out) const
{
    if (image_)
        return offset <= length_ && length <= length_ - offset && image_->read_at(start_ + offset, length, out);
    return fd_ >= 0 && tb_fd_io::read_exact_at(fd_, offset, length, out);
}

size_t tb_disk_file::read_some(uint64_t offset, size_t length, char* out) const
{
    if (image_) {
        const size_t part = offset < length_ ? size_t(std::min<uint64_t>(length, length_ - offset)) : 0;
        return part > 0 && image_->read_at(start_ + offset, part, out) ? part : 0;
    }
    if (fd_ < 0 || length == 0)
        return 0;
    for (;;) {
        ssize_t got = ::pread(fd_, out, length, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? 0 : size_t(got);
    }
}

bool tb_disk_finder::find(const std::string& path, std::string& found)
{
    found.clear();
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        found.push_back('/');
        pos = 1;
    }
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        const size_t start = pos;
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::string next = join(found, part);
        if (part == "." || part == ".." || path_exists(next)) {
            found = next;
            continue;
        }
        // The rest of the path may lie inside a disc image, whose own lookup folds case alike.
        std::string inside;
        if (auto image = tb_disc_image::shared(found)) {
            if (!image->find(path.substr(start), inside))
                return false;
            found = inside.empty() ? found : join(found, inside);
            return true;
        }
        std::string actual;
        if (!match(found.empty() ? "." : found, part, actual))
            return false;
        found = join(found, actual);
    }
    return !found.empty();
}

bool tb_disk_finder::match(const std::string& directory, const std::string& name, std::string& actual)
{
    // A second pass re-reads a listing whose match has vanished (a directory replaced by one
    // that looks the same to its status).
    for (int pass = 0; pass < 2; ++pass) {
        const listing* list = current_listing(directory);
        if (!list)
            return false;
        auto hit = list->names.find(tb_fold_name(name));
        if (hit == list->names.end())
            return false;
        actual = hit->second;
        if (path_exists(join(directory, actual)))
            return true;
        listings_.erase(directory);
    }
    return false;
}

const tb_disk_finder::listing* tb_disk_finder::current_listing(const std::string& directory)
{
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        listings_.erase(directory);
        return nullptr;
    }
    auto cached = listings_.find(directory);
    if (cached != listings_.end()) {
        const listing& old = cached->second;
        if (old.device == uint64_t(st.st_dev) && old.inode == uint64_t(st.st_ino) &&
            old.modified_ns == to_ns(st.st_mtim) && old.changed_ns == to_ns(st.st_ctim) &&
            old.read_ns - std::max(old.modified_ns, old.changed_ns) >= settle_ns_)
            return &old;
    }
    listing fresh;
    fresh.device = uint64_t(st.st_dev);
    fresh.inode = uint64_t(st.st_ino);
    fresh.modified_ns = to_ns(st.st_mtim);
    fresh.changed_ns = to_ns(st.st_ctim);
    fresh.read_ns = now_ns();
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        listings_.erase(directory);
        return nullptr;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        auto [it, added] = fresh.names.emplace(tb_fold_name(name), name);
        if (!added && name < it->second)
            it->second = name;
    }
    ::closedir(dir);
    ++listings_read_;
    listing& stored = listings_[directory];
    stored = std::move(fresh);
    return &stored;
}
