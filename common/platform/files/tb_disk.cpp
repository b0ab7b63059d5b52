// SPDX-License-Identifier: GPL-3.0-or-later
// What every system shares of disk access: entering disc images, the files' reads, and finding a
// path in any letter case over cached listings; the system calls are in tb_disk_system.h.
#include "platform/files/tb_disk.h"

#include "core/tb_name_fold.h"
#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_disk_system.h"
#include "platform/files/tb_fd_io.h"
#include "platform/files/tb_path_text.h"

#include <algorithm>
#include <filesystem>

namespace {
using tb_disk_system::is_separator;

std::string join(const std::string& directory, const std::string& name)
{
    // An empty directory stands for the working directory; a "/" put before the name would make
    // the path absolute.
    if (directory.empty())
        return name;
    if (is_separator(directory.back()))
        return directory + name;
    return directory + "/" + name;
}

bool path_exists(const std::string& path)
{
    return tb_disk_system::kind_of(path) != tb_disk_system::kind::missing;
}

// pos may lie past the end, as when enter_image starts at 1 in an empty path; it is clamped so
// that the iterator stays in range.
size_t next_separator(const std::string& path, size_t pos)
{
    const auto it = std::find_if(path.begin() + std::min(pos, path.size()), path.end(), is_separator);
    return it == path.end() ? std::string::npos : size_t(it - path.begin());
}

// Where a path runs through a disc image: the image and the rest of the path inside it. Images
// already opened are tried first, so a file inside one costs a single status call here.
bool enter_image(const std::string& path, std::shared_ptr<const tb_disc_image>& image, std::string& inner)
{
    std::vector<size_t> ends;
    // Starting at 1 or later keeps an empty prefix out of the candidates. With a root length of 1,
    // "/media/disc.iso/movies/a.avi" gives the ends 6, 15, 22 and 28, the last being the whole
    // path.
    const size_t root = std::max<size_t>(tb_disk_system::root_length(path), 1);
    for (size_t end = next_separator(path, root); end != std::string::npos; end = next_separator(path, end + 1))
        ends.push_back(end);
    ends.push_back(path.size());
    auto enter = [&](size_t end) {
        image = tb_disc_image::shared(path.substr(0, end));
        // The separator after the image is dropped; inner is empty when the path names the image
        // itself.
        inner = end < path.size() ? path.substr(end + 1) : "";
        return image != nullptr;
    };
    for (size_t end : ends)
        if (tb_disc_image::remembered(path.substr(0, end)))
            return enter(end);
    // Goes from the shortest prefix outwards. Below a missing name nothing can exist, and the
    // first name that is no directory is the only one that could be an image, so either ends the
    // search.
    for (size_t end : ends) {
        const tb_disk_system::kind kind = tb_disk_system::kind_of(path.substr(0, end));
        if (kind == tb_disk_system::kind::missing)
            return false;
        if (kind != tb_disk_system::kind::directory)
            return enter(end);
    }
    return false;
}
} // namespace

namespace tb_disk {
bool absolute_path(const std::string& path, std::string& out, size_t capacity)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(tb_path_from_text(path), error);
    if (error)
        return false;
    std::string text = tb_path_text(full.lexically_normal());
    // One character is kept for the NUL: with a capacity of 260, 259 characters fit. On failure
    // out is left as it was.
    if (text.size() + 1 > capacity)
        return false;
    out = text;
    return true;
}

bool list_files(const std::string& directory, std::vector<std::string>& names)
{
    names.clear();
    bool not_a_directory = false;
    if (!tb_disk_system::list_tree(directory, names, not_a_directory)) {
        std::shared_ptr<const tb_disc_image> image;
        std::string inner;
        // Only a name that is no directory is tried as an image; other listing errors fail at
        // once.
        return not_a_directory && enter_image(directory, image, inner) && image->list_files(inner, names);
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
    // Whatever was open is let go first, so one object can open file after file, and a failed open
    // leaves it closed.
    close();
    bool may_lie_in_image = false;
    const int fd = tb_disk_system::open_file(native, may_lie_in_image);
    if (fd < 0)
        return may_lie_in_image && open_in_image(native);
    fd_ = fd;
    return true;
}

bool tb_disk_file::open_in_image(const std::string& native)
{
    std::shared_ptr<const tb_disc_image> image;
    std::string inner;
    // find_file fills start_ and length_ directly, but image_ is set only once it succeeds, so
    // is_open() stays false after a failure.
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
    return fd_ >= 0 && tb_disk_system::file_size(fd_, out);
}

bool tb_disk_file::read_at(uint64_t offset, size_t length, char* out) const
{
    // Comparing with what remains after offset avoids the sum offset + length, which could wrap.
    // In a file of 100 bytes, 20 bytes from 90 are refused since only 10 remain.
    if (image_)
        return offset <= length_ && length <= length_ - offset && image_->read_at(start_ + offset, length, out);
    return fd_ >= 0 && tb_fd_io::read_exact_at(fd_, offset, length, out);
}

size_t tb_disk_file::read_some(uint64_t offset, size_t length, char* out) const
{
    if (image_) {
        // Cut to the file's own end, as the image's data goes on past it: 20 bytes asked from 90
        // in a file of 100 become 10.
        const size_t part = offset < length_ ? size_t(std::min<uint64_t>(length, length_ - offset)) : 0;
        return part > 0 && image_->read_at(start_ + offset, part, out) ? part : 0;
    }
    return tb_fd_io::read_some_at(fd_, offset, length, out);
}

// Walks the path one component at a time, with found holding the part already settled. A component
// is tried as written first; only a miss goes on to an image's lookup or to match(), so paths in
// the right case need no listing.
bool tb_disk_finder::find(const std::string& path, std::string& found)
{
    // The root is taken as it stands, with the separator after it.
    size_t pos = tb_disk_system::root_length(path);
    // "D:/x" with a root of "D:" starts at 3, after the slash; a root that ends in a separator is
    // not moved on.
    if (pos > 0 && pos < path.size() && is_separator(path[pos]) && !is_separator(path[pos - 1]))
        ++pos;
    found = path.substr(0, pos);
    while (pos < path.size()) {
        size_t end = next_separator(path, pos);
        if (end == std::string::npos)
            end = path.size();
        const size_t start = pos;
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        // Doubled separators leave empty parts, which are skipped.
        if (part.empty())
            continue;
        std::string next = tb_disk_system::join_as_written(path, found, part, start);
        // "." and ".." are taken unchecked, since read_names leaves them out and match() could
        // never find them.
        if (part == "." || part == ".." || path_exists(next)) {
            found = next;
            continue;
        }
        // The rest of the path may lie inside a disc image, whose own lookup folds case alike.
        std::string inside;
        if (auto image = tb_disc_image::shared(found)) {
            // The image gets the whole rest of the path at once, so the walk ends here either way.
            if (!image->find(path.substr(start), inside))
                return false;
            found = inside.empty() ? found : join(found, inside);
            return true;
        }
        std::string actual;
        if (!match(found.empty() ? "." : found, part, actual))
            return false;
        found = tb_disk_system::join_as_written(path, found, actual, start);
    }
    // Only an empty path gets here with nothing found.
    return !found.empty();
}

bool tb_disk_finder::match(const std::string& directory, const std::string& name, std::string& actual)
{
    // A second pass re-reads a listing whose match has vanished (a directory replaced by one
    // that looks the same to its status).
    for (int pass = 0; pass < 2; ++pass) {
        // The pointer leads into listings_ and is dead after the erase below, so each pass asks
        // for it anew.
        const listing* list = current_listing(directory);
        if (!list)
            return false;
        auto hit = list->names.find(tb_fold_name(name));
        if (hit == list->names.end())
            return false;
        actual = hit->second;
        if (path_exists(join(directory, actual)))
            return true;
        // Forgetting the listing forces the second pass to read the directory again, even though
        // its stamp still matches.
        listings_.erase(directory);
    }
    return false;
}

// The result stays valid until the directory's entry is erased or read again. A directory that
// cannot be stamped or read loses its entry, so stale names are not served later.
const tb_disk_finder::listing* tb_disk_finder::current_listing(const std::string& directory)
{
    tb_disk_system::directory_stamp stamp;
    if (!tb_disk_system::stamp_directory(directory, stamp)) {
        listings_.erase(directory);
        return nullptr;
    }
    auto cached = listings_.find(directory);
    if (cached != listings_.end()) {
        const listing& old = cached->second;
        // Besides the same stamp, the listing must have been read settle_ns_ or more after the
        // last change. With 2 seconds, a change at 10 s and a read at 11 s means reading again; a
        // read at 13 s is reused.
        if (old.device == stamp.device && old.inode == stamp.inode && old.modified_ns == stamp.modified_ns &&
            old.changed_ns == stamp.changed_ns && old.read_ns - std::max(old.modified_ns, old.changed_ns) >= settle_ns_)
            return &old;
    }
    listing fresh;
    fresh.device = stamp.device;
    fresh.inode = stamp.inode;
    fresh.modified_ns = stamp.modified_ns;
    fresh.changed_ns = stamp.changed_ns;
    // The stamp and this time are taken before the names, so a change made during the reading
    // shows as a newer stamp or an unsettled listing next time.
    fresh.read_ns = tb_disk_system::now_ns();
    std::vector<std::string> names;
    if (!tb_disk_system::read_names(directory, names)) {
        listings_.erase(directory);
        return nullptr;
    }
    for (const std::string& name : names) {
        auto [it, added] = fresh.names.emplace(tb_fold_name(name), name);
        // Keeping the smallest makes the choice independent of the order the system lists names
        // in: "README" wins over "Readme".
        if (!added && name < it->second)
            it->second = name;
    }
    ++listings_read_;
    listing& stored = listings_[directory];
    stored = std::move(fresh);
    return &stored;
}
