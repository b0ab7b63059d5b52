// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disc image read in place: an ISO 9660 image file (2048-byte sectors), or a cue sheet whose
// data track is the .bin of the same name beside it (MODE1/2048 or MODE1/2352 sectors). The file
// system's directories are read by libiso9660; file data is read straight from the image by its
// extent. Names are the Rock Ridge names when the image has them, else the Joliet names, else the
// ISO 9660 names without their ";1" version. Every directory is checked against the size of the
// image, and its records against the directory's bytes, before the reader decodes them, and every
// file's extent before it is used: a damaged image is refused or gives missing files, never a read
// outside it. "." and "..", and names holding "/", are never entries, so paths cannot leave the
// image; links, devices and pipes recorded by Rock Ridge are left out. The image file, the sheet
// and its .bin must be regular files, opened without waiting: a pipe in place of one is no image.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct iso9660_stat_s;

class tb_disc_image {
public:
    enum class naming { rock_ridge, joliet, iso9660 };

    // The image in the file native, opened once and shared for as long as the file stays the
    // same (same identity, size and change time); null when the file is not an image. A file that
    // is not an image is remembered as well, so asking again costs one status call.
    static std::shared_ptr<const tb_disc_image> shared(const std::string& native);
    // Whether shared has been asked about the file native (nothing is read from disk).
    static bool remembered(const std::string& native);

    // The .bin that libcdio reads a cue sheet's data from: the sheet's name with "cue" turned
    // into "bin" ("CUE" into "BIN"); empty for a name that does not end so.
    static std::string bin_of_sheet(const std::string& cue);

    explicit tb_disc_image(const std::string& native);
    tb_disc_image(const tb_disc_image&) = delete;
    tb_disc_image& operator=(const tb_disc_image&) = delete;
    ~tb_disc_image();

    bool is_valid() const { return volume_ != nullptr; }
    naming names() const { return naming_; }
    // Bytes of file-system data the image holds (2048 for each sector).
    uint64_t size() const { return size_; }

    // The regular file at inner ("/"-separated, relative to the image's root, names as written):
    // where its data starts among the image's bytes and how long it is.
    bool find_file(const std::string& inner, uint64_t& start, uint64_t& length) const;
    // The inner path as it exists for inner written in any letter case; components that exist as
    // written are kept as written. "." is skipped and ".." goes up, never above the root.
    bool find(const std::string& inner, std::string& found) const;
    // Names of the regular files below the directory inner, relative to it, sorted.
    bool list_files(const std::string& inner, std::vector<std::string>& names) const;

    // The file that holds the sectors: the image file itself, or the .bin beside the sheet.
    const std::string& data_file() const { return data_file_; }
    // Bytes per sector in that file: 2048, or 2352 for raw sectors.
    uint64_t frame_bytes() const { return frame_; }
    // Sectors the file system says its volume has (from its primary volume descriptor); 0 when
    // that cannot be read.
    uint64_t volume_sectors() const;

    // Exactly length bytes of file-system data from offset; false when the image ends first.
    bool read_at(uint64_t offset, size_t length, char* out) const;

private:
    struct volume;
    struct node {
        std::string name; // as this system sees it
        std::string raw;  // as the reader names it in paths
        bool directory = false;
        bool enterable = false; // a directory whose records may be read
        uint64_t start = 0;
        uint64_t length = 0;
    };
    struct listing {
        std::vector<node> nodes;
        std::unordered_map<std::string, size_t> by_name;
        std::unordered_map<std::string, size_t> by_folded;
    };

    bool open_iso(const std::string& native);
    bool open_cue(const std::string& native);
    // Whether the directory at start, length bytes long, lies inside the image and its records
    // can be given to the reader.
    bool directory_fits(uint64_t start, uint64_t length) const;
    bool roots_fit();
    bool choose_names(const std::string& native);
    // The listing of the directory at raw_path (cached; null when it cannot be read).
    const listing* listing_of(const std::string& raw_path, const node& directory) const;
    bool read_listing(const std::string& raw_path, listing& out) const;
    void add_node(const iso9660_stat_s& record, bool shadowed, listing& out) const;
    // The node at inner; raw_path gets the reader's path of it, path the names as found.
    bool walk(const std::string& inner, bool fold, node& out, std::string& raw_path, std::string& path) const;
    void collect(const std::string& raw_path, const node& directory, const std::string& prefix,
                 std::unordered_set<uint64_t>& seen, std::vector<std::string>& names) const;
    // Bytes of the image file itself.
    bool read_raw(uint64_t offset, size_t length, char* out) const;

    int fd_ = -1;
    std::string data_file_;
    // Sector layout of the image file: bytes per sector and where the 2048 data bytes start.
    uint64_t frame_ = 2048;
    uint64_t data_offset_ = 0;
    uint64_t size_ = 0;
    naming naming_ = naming::iso9660;
    std::unique_ptr<volume> volume_;
    node root_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, std::unique_ptr<listing>> listings_;
};
