// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disk access for the file sources. Paths keep the disc's backslashes until a file is opened;
// then "\" becomes "/" where it separates names (see native_path), and a path that is not found
// as written is looked up again without regard to letter case, because the disc's data was made
// on a case-blind file system.
// A path may run through a disc image: a component that is an image file is entered like a
// directory (see tb_disc_image), for opening, finding and listing files alike.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class tb_disc_image;

namespace tb_disk {
// The path with "/" for every backslash that separates names. In a path with a drive letter
// ("D:\lang_none\") every backslash does; elsewhere a backslash may also be part of a name on this
// system ("/media/disc \ x"), so one is kept where the name holding it exists as written, and
// separates otherwise, as in the player's own parts of a path ("res_none\data\").
std::string native_path(const std::string& path);
// The absolute, lexically normalised form of an existing path; false when it is longer than
// capacity - 1 characters (room for the terminating NUL of the platform's buffers).
bool absolute_path(const std::string& path, std::string& out, size_t capacity);
// Names of the regular files below directory, relative to it with "/" separators, sorted.
bool list_files(const std::string& directory, std::vector<std::string>& names);
} // namespace tb_disk

// A regular file opened for reading, on disk or inside a disc image; directories, devices and
// pipes are refused.
class tb_disk_file {
public:
    tb_disk_file() = default;
    explicit tb_disk_file(const std::string& native) { open(native); }
    tb_disk_file(const tb_disk_file&) = delete;
    tb_disk_file& operator=(const tb_disk_file&) = delete;
    ~tb_disk_file();

    bool open(const std::string& native);
    void close();
    bool is_open() const { return fd_ >= 0 || image_ != nullptr; }
    bool size(uint64_t& out) const;
    // Exactly length bytes from offset into out; false when the file ends first.
    bool read_at(uint64_t offset, size_t length, char* out) const;
    // Up to length bytes from offset into out: the count read, 0 at the end or on an error.
    size_t read_some(uint64_t offset, size_t length, char* out) const;

private:
    bool open_in_image(const std::string& native);

    int fd_ = -1;
    // A file inside an image: its bytes from start_ of the image's data, length_ of them.
    std::shared_ptr<const tb_disc_image> image_;
    uint64_t start_ = 0;
    uint64_t length_ = 0;
};

// Finds the path that really exists for a path written in any letter case. Directory listings
// are cached and checked against the directory's identity and change times on each use, so
// repeated misses cost a few status calls, and a disc that is taken out and put back (or a file
// that appears) is found again. The part of a path inside a disc image is looked up by the
// image, whose listings live as long as the image file stays the same.
class tb_disk_finder {
public:
    // A listing taken this soon after its directory last changed may have missed a change made
    // in the same tick of a coarse file-system clock (FAT counts in 2 seconds); it is used once
    // and read again next time.
    static constexpr int64_t default_settle_ns = 2'000'000'000;

    explicit tb_disk_finder(int64_t settle_ns = default_settle_ns) : settle_ns_(settle_ns) {}

    // found = the existing path for path (already native); false when some component exists
    // in no letter case. Components that exist as written are kept as written.
    bool find(const std::string& path, std::string& found);
    // Listings read from disk so far; tests use it to see that the cache is used.
    uint64_t listings_read() const { return listings_read_; }

private:
    struct listing {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t modified_ns = 0;
        int64_t changed_ns = 0;
        int64_t read_ns = 0;
        // folded name -> the name as it exists (the smallest when several fold alike)
        std::unordered_map<std::string, std::string> names;
    };
    // The entry of directory that folds like name, or false.
    bool match(const std::string& directory, const std::string& name, std::string& actual);
    const listing* current_listing(const std::string& directory);

    int64_t settle_ns_;
    std::unordered_map<std::string, listing> listings_;
    uint64_t listings_read_ = 0;
};
