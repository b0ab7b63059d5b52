// SPDX-License-Identifier: GPL-3.0-or-later
// Here a backslash always separates names, as "/" does; names go to the system in UTF-16.
#include "platform/files/tb_disk.h"

#include "core/tb_name_fold.h"
#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_fd_io.h"
#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

#include <algorithm>

namespace {
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring wide(const std::string& path)
{
    return tb_path_from_text(path).wstring();
}

std::string narrow(const wchar_t* name)
{
    return tb_path_text(std::filesystem::path(name));
}

std::string join(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '/' || directory.back() == '\\')
        return directory + name;
    return directory + "/" + name;
}

DWORD attributes_of(const std::string& path)
{
    return GetFileAttributesW(wide(path).c_str());
}

bool path_exists(const std::string& path)
{
    return attributes_of(path) != INVALID_FILE_ATTRIBUTES;
}

bool is_directory(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// The part of a path that names where it starts and is taken as it stands: a drive (D:), a
// share (two separators, the server and the share; a device path such as \\?\C: alike), the
// current drive's root (one separator); nothing for a relative path.
size_t root_length(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return 2;
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        size_t end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            end = path.find_first_of("/\\", end + (part ? 1 : 0));
            if (end == std::string::npos)
                return path.size();
        }
        return end;
    }
    return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

// Where a path runs through a disc image: the image and the rest of the path inside it. Images
// already opened are tried first, so a file inside one costs a single status call here.
bool enter_image(const std::string& path, std::shared_ptr<const tb_disc_image>& image, std::string& inner)
{
    std::vector<size_t> ends;
    const size_t root = std::max<size_t>(root_length(path), 1);
    for (size_t end = path.find_first_of("/\\", root); end != std::string::npos;
         end = path.find_first_of("/\\", end + 1))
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
        const DWORD attributes = attributes_of(path.substr(0, end));
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;
        if (!is_directory(attributes))
            return enter(end);
    }
    return false;
}

// The failures of opening a name whose folder is no folder: it may lie inside a disc image.
bool may_lie_in_image(DWORD error)
{
    return error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME ||
           error == ERROR_FILE_NOT_FOUND;
}

// The regular files below directory, not entering reparse points (a junction back up the tree
// cannot loop), with "/" separators.
bool list_below(const std::string& directory, const std::string& prefix, std::vector<std::string>& names)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(wide(join(directory, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        const std::string name = narrow(entry.cFileName);
        if (name == "." || name == "..")
            continue;
        const bool directory_entry = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (!directory_entry)
            names.push_back(prefix + name);
        else if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            ok = list_below(join(directory, name), prefix + name + "/", names) && ok;
    } while (FindNextFileW(search, &entry));
    ok = ok && GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return ok;
}

uint64_t to_ns(FILETIME time)
{
    return (uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) * 100;
}
} // namespace

namespace tb_disk {
std::string native_path(const std::string& path)
{
    // A path of the "\\?\" form goes to the system unparsed, where "/" separates nothing.
    if (path.rfind("\\\\?\\", 0) == 0)
        return path;
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool absolute_path(const std::string& path, std::string& out, size_t capacity)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(tb_path_from_text(path), error);
    if (error)
        return false;
    std::string text = tb_path_text(full.lexically_normal());
    if (text.size() + 1 > capacity)
        return false;
    out = text;
    return true;
}

bool list_files(const std::string& directory, std::vector<std::string>& names)
{
    names.clear();
    if (!is_directory(attributes_of(directory))) {
        std::shared_ptr<const tb_disc_image> image;
        std::string inner;
        return enter_image(directory, image, inner) && image->list_files(inner, names);
    }
    if (!list_below(directory, "", names))
        return false;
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
    uint64_t size = 0;
    const int fd = tb_fd_io::open_regular(native, size);
    if (fd < 0)
        return may_lie_in_image(GetLastError()) && open_in_image(native);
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
    tb_fd_io::close(fd_);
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
    LARGE_INTEGER size{};
    if (fd_ < 0 || !GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)), &size))
        return false;
    out = uint64_t(size.QuadPart);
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
    return tb_fd_io::read_some_at(fd_, offset, length, out);
}

bool tb_disk_finder::find(const std::string& path, std::string& found)
{
    // The root is taken as it stands, with the separator after it.
    size_t pos = root_length(path);
    if (pos > 0 && pos < path.size() && is_separator(path[pos]) && !is_separator(path[pos - 1]))
        ++pos;
    found = path.substr(0, pos);
    // Each name found is joined with the separator the path had before it, so that a path
    // found as written comes back as written; in the long form only "\\" separates.
    const bool long_form = path.rfind("\\\\?\\", 0) == 0;
    auto join_as_written = [&](const std::string& name, size_t start) {
        const bool separated = !found.empty() && !is_separator(found.back()) && found.back() != ':';
        return separated ? found + (long_form ? '\\' : path[start - 1]) + name : found + name;
    };
    while (pos < path.size()) {
        size_t end = path.find_first_of("/\\", pos);
        if (end == std::string::npos)
            end = path.size();
        const size_t start = pos;
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::string next = join_as_written(part, start);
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
        found = join_as_written(actual, start);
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
    const HANDLE handle =
        CreateFileW(wide(directory).c_str(), 0, share_all, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info) &&
                       GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!known) {
        listings_.erase(directory);
        return nullptr;
    }
    listing now;
    now.device = info.dwVolumeSerialNumber;
    now.inode = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    now.modified_ns = int64_t(to_ns(info.ftLastWriteTime));
    now.changed_ns = int64_t(times.ChangeTime.QuadPart) * 100;
    auto cached = listings_.find(directory);
    if (cached != listings_.end()) {
        const listing& old = cached->second;
        if (old.device == now.device && old.inode == now.inode && old.modified_ns == now.modified_ns &&
            old.changed_ns == now.changed_ns && old.read_ns - std::max(old.modified_ns, old.changed_ns) >= settle_ns_)
            return &old;
    }
    // The moment of reading in the count of the file times, which the settle time compares.
    FILETIME read_time{};
    GetSystemTimeAsFileTime(&read_time);
    now.read_ns = int64_t(to_ns(read_time));
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(wide(join(directory, "*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        listings_.erase(directory);
        return nullptr;
    }
    do {
        const std::string name = narrow(entry.cFileName);
        if (name == "." || name == "..")
            continue;
        auto [it, added] = now.names.emplace(tb_fold_name(name), name);
        if (!added && name < it->second)
            it->second = name;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    ++listings_read_;
    listing& stored = listings_[directory];
    stored = std::move(now);
    return &stored;
}
