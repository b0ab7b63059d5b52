// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_image.h"

#include "core/tb_name_fold.h"
#include "platform/files/tb_fd_io.h"
#include "platform/files/tb_file_identity.h"

#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <algorithm>
#include <unordered_set>

namespace {
constexpr uint64_t sector = 2048;
// The reader sizes its directory buffers in 32 bits; a directory anywhere near that is damaged.
constexpr uint64_t max_directory = uint64_t(256) << 20;
// Volume descriptors start at sector 16; a real disc has a handful before the terminator.
constexpr uint64_t first_descriptor = 16;
constexpr uint64_t max_descriptors = 64;
// Raw sectors read at once from a 2352-byte image.
constexpr uint64_t raw_run = 32;
const char sync_pattern[12] = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};

void quiet(cdio_log_level_t, const char*) {}

// The reader writes its warnings to standard error; a damaged image is reported by our results.
void silence_reader()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(quiet); });
}

bool has_folded_suffix(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && tb_fold_name(text.substr(text.size() - suffix.size())) == suffix;
}

// An ISO 9660 file name without its version: "NAME.EXT;1" is "NAME.EXT", "NAME.;1" is "NAME".
std::string without_version(const std::string& raw)
{
    size_t semicolon = raw.rfind(';');
    if (semicolon == std::string::npos || semicolon == 0 ||
        raw.find_first_not_of("0123456789", semicolon + 1) != std::string::npos)
        return raw;
    std::string name = raw.substr(0, semicolon);
    if (name.size() > 1 && name.back() == '.')
        name.pop_back();
    return name;
}

// The components of a path inside the image, with "." dropped and ".." taking one back; false
// when ".." would leave the root.
bool components(const std::string& inner, std::vector<std::string>& parts)
{
    parts.clear();
    size_t pos = 0;
    while (pos <= inner.size()) {
        size_t end = std::min(inner.find('/', pos), inner.size());
        std::string part = inner.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part != "..") {
            parts.push_back(part);
            continue;
        }
        if (parts.empty())
            return false;
        parts.pop_back();
    }
    return true;
}

// The reader's path of a directory's entry; the root is "/".
std::string child_path(const std::string& directory, const std::string& name)
{
    return directory == "/" ? directory + name : directory + "/" + name;
}

uint32_t little32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

// The length of a directory record, the length of its name and the part of a record before the
// name (ISO 9660 9.1).
constexpr size_t record_head = 33;
// The file type in a Rock Ridge entry's mode, in the bits of the POSIX file mode whatever the
// system reading the disc.
constexpr unsigned rock_ridge_type_bits = 0170000;
constexpr unsigned rock_ridge_regular = 0100000;
constexpr unsigned rock_ridge_directory = 0040000;

// Whether every directory record in the bytes of a directory lies whole inside them, with room
// for its name: the reader decodes records without checking this. A zero byte where a record
// would start is padding up to the next sector, which the reader steps over byte by byte.
bool records_fit(const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t length = uint8_t(bytes[at]);
        if (length == 0) {
            ++at;
            continue;
        }
        if (length < record_head + 1 || length > bytes.size() - at ||
            record_head + uint8_t(bytes[at + record_head - 1]) > length)
            return false;
        at += length;
    }
    return true;
}

bool is_regular_file(const std::string& path)
{
    uint64_t size = 0;
    const int fd = tb_fd_io::open_regular(path, size);
    tb_fd_io::close(fd);
    return fd >= 0;
}

// The .bin the reader takes a cue sheet's data from: the sheet's name with "cue" turned into
// "bin" ("CUE" into "BIN"); empty for a sheet named in mixed case, which the reader does not take.
std::string bin_beside(const std::string& cue)
{
    const std::string ending = cue.size() > 3 ? cue.substr(cue.size() - 3) : "";
    if (ending != "cue" && ending != "CUE")
        return {};
    return cue.substr(0, cue.size() - 3) + (ending == "cue" ? "bin" : "BIN");
}

const iso9660_stat_t* record_of(CdioListNode_t* node)
{
    return static_cast<const iso9660_stat_t*>(_cdio_list_node_data(node));
}

struct file_list_free {
    void operator()(CdioList_t* list) const { iso9660_filelist_free(list); }
};
using file_list = std::unique_ptr<CdioList_t, file_list_free>;

} // namespace

// The reader's handle on the file system: an image file, or a cue sheet's disc.
struct tb_disc_image::volume {
    iso9660_t* iso = nullptr;
    CdIo_t* cdio = nullptr;

    volume() = default;
    volume(const volume&) = delete;
    volume& operator=(const volume&) = delete;
    ~volume()
    {
        if (iso)
            iso9660_close(iso);
        if (cdio)
            cdio_destroy(cdio);
    }
    file_list readdir(const std::string& path) const
    {
        return file_list(iso ? iso9660_ifs_readdir(iso, path.c_str()) : iso9660_fs_readdir(cdio, path.c_str()));
    }
    uint8_t joliet_level() const { return iso ? iso9660_ifs_get_joliet_level(iso) : cdio_get_joliet_level(cdio); }
};

namespace {
// The images of the whole run, by the path they were asked for.
struct opened_images {
    struct image_file {
        tb_file_identity file;
        std::shared_ptr<const tb_disc_image> image; // null: not an image
    };
    std::mutex mutex;
    std::unordered_map<std::string, image_file> files;

    static opened_images& all()
    {
        static opened_images images;
        return images;
    }
};
} // namespace

std::shared_ptr<const tb_disc_image> tb_disc_image::shared(const std::string& native)
{
    tb_file_identity now;
    if (!tb_file_identity::of_regular_file(native, now))
        return nullptr;
    opened_images& images = opened_images::all();
    std::lock_guard<std::mutex> lock(images.mutex);
    auto hit = images.files.find(native);
    if (hit != images.files.end() && hit->second.file == now)
        return hit->second.image;
    auto image = std::make_shared<const tb_disc_image>(native);
    opened_images::image_file& entry = images.files[native];
    entry.file = now;
    entry.image = image->is_valid() ? image : nullptr;
    return entry.image;
}

bool tb_disc_image::remembered(const std::string& native)
{
    opened_images& images = opened_images::all();
    std::lock_guard<std::mutex> lock(images.mutex);
    return images.files.count(native) != 0;
}

tb_disc_image::tb_disc_image(const std::string& native) : volume_(std::make_unique<volume>())
{
    silence_reader();
    // The root is read by the reader from its volume descriptor, which roots_fit checks.
    root_.directory = true;
    root_.enterable = true;
    root_.start = UINT64_MAX;
    root_.length = sector;
    bool opened = has_folded_suffix(native, ".cue") ? open_cue(native) : open_iso(native);
    if (!opened || !roots_fit() || !choose_names(native))
        volume_.reset();
}

tb_disc_image::~tb_disc_image()
{
    tb_fd_io::close(fd_);
}

std::string tb_disc_image::bin_of_sheet(const std::string& cue)
{
    return bin_beside(cue);
}

uint64_t tb_disc_image::volume_sectors() const
{
    // The volume space size: a 32-bit count at byte 80 of the descriptor, little-endian first.
    unsigned char count[4] = {};
    if (!read_at(first_descriptor * sector + 80, sizeof count, reinterpret_cast<char*>(count)))
        return 0;
    return uint64_t(count[0]) | uint64_t(count[1]) << 8 | uint64_t(count[2]) << 16 | uint64_t(count[3]) << 24;
}

bool tb_disc_image::open_iso(const std::string& native)
{
    uint64_t file_size = 0;
    fd_ = tb_fd_io::open_regular(native, file_size);
    if (fd_ < 0)
        return false;
    size_ = file_size / sector * sector;
    data_file_ = native;
    volume_->iso = iso9660_open_ext(native.c_str(), ISO_EXTENSION_ROCK_RIDGE);
    return volume_->iso != nullptr;
}

bool tb_disc_image::open_cue(const std::string& native)
{
    // The reader takes the data from the .bin of the same name beside the sheet. It opens both
    // by name and would wait on a pipe, so both are seen to be regular files first.
    const std::string bin = bin_beside(native);
    if (bin.empty() || !is_regular_file(native))
        return false;
    uint64_t file_size = 0;
    fd_ = tb_fd_io::open_regular(bin, file_size);
    if (fd_ < 0)
        return false;
    CdIo_t* disc = cdio_open_cue(native.c_str());
    if (!disc)
        return false;
    volume_->cdio = disc;
    const track_t first = cdio_get_first_track_num(disc);
    const char* source = cdio_get_arg(disc, "source");
    if (first == CDIO_INVALID_TRACK || cdio_get_track_format(disc, first) != TRACK_FORMAT_DATA ||
        cdio_get_track_lsn(disc, first) != 0 || !source || source != bin)
        return false;
    // The sheet's mode says how the sectors are framed; the sector of the first volume
    // descriptor shows which framing the file really has.
    char head[16] = {};
    frame_ = 2352;
    if (tb_fd_io::read_exact_at(fd_, first_descriptor * frame_, sizeof head, head) &&
        std::equal(head, head + 12, sync_pattern) && head[15] == 1)
        data_offset_ = 16;
    else
        frame_ = sector;
    size_ = file_size / frame_ * sector;
    data_file_ = bin;
    // The reader must see the same data through the sheet as we read from the file.
    std::string ours(sector, '\0'), theirs(sector, '\0');
    if (!read_at(first_descriptor * sector, sector, ours.data()) ||
        cdio_read_data_sectors(disc, theirs.data(), lsn_t(first_descriptor), sector, 1) != DRIVER_OP_SUCCESS ||
        ours != theirs)
        return false;
    return iso9660_fs_read_superblock(disc, ISO_EXTENSION_ROCK_RIDGE);
}

bool tb_disc_image::directory_fits(uint64_t start, uint64_t length) const
{
    // The reader reads whole sectors of a directory and decodes all their records.
    const uint64_t whole = (length + sector - 1) / sector * sector;
    if (start > size_ || whole > size_ - start || length > max_directory)
        return false;
    std::string bytes(size_t(whole), '\0');
    return read_at(start, bytes.size(), bytes.data()) && records_fit(bytes);
}

bool tb_disc_image::roots_fit()
{
    // Every root directory that a volume descriptor names lies inside the image, before the
    // reader is asked for any directory.
    bool primary = false;
    std::string d(sector, '\0');
    for (uint64_t i = first_descriptor; i < first_descriptor + max_descriptors; ++i) {
        if (!read_at(i * sector, sector, d.data()) || d.compare(1, 5, "CD001") != 0)
            return false;
        const unsigned char type = static_cast<unsigned char>(d[0]);
        if (type == 255)
            return primary;
        if (type != 1 && type != 2)
            continue;
        const uint64_t start = uint64_t(little32(&d[158])) * sector;
        const uint64_t length = little32(&d[166]);
        if (!directory_fits(start, length))
            return false;
        primary = primary || type == 1;
    }
    return false;
}

bool tb_disc_image::choose_names(const std::string& native)
{
    // Rock Ridge names live in the primary tree; without them the Joliet tree is taken when the
    // image has one.
    file_list list = volume_->readdir("/");
    if (!list)
        return false;
    for (CdioListNode_t* n = _cdio_list_begin(list.get()); n; n = _cdio_list_node_next(n))
        if (const auto* s = record_of(n); s && s->rr.b3_rock == yep) {
            naming_ = naming::rock_ridge;
            return true;
        }
    if (volume_->iso) {
        iso9660_close(volume_->iso);
        volume_->iso = iso9660_open_ext(native.c_str(), ISO_EXTENSION_ALL);
        if (!volume_->iso)
            return false;
    } else if (!iso9660_fs_read_superblock(volume_->cdio, ISO_EXTENSION_ALL)) {
        return false;
    }
    naming_ = volume_->joliet_level() > 0 ? naming::joliet : naming::iso9660;
    return true;
}

bool tb_disc_image::read_listing(const std::string& raw_path, listing& out) const
{
    file_list list = volume_->readdir(raw_path);
    if (!list)
        return false;
    const uint8_t joliet = volume_->joliet_level();
    // The reader finds a path's directories by the first record that matches each component,
    // by its name or, on a plain ISO 9660 tree, by its translated name; a directory that an
    // earlier record shadows would be read through that record, so it is not entered.
    // A record the reader cannot decode (it lists it as nothing) would stop its search for a
    // path through this directory, so then no directory in it is entered.
    std::unordered_set<std::string> claimed;
    bool undecodable = false;
    for (CdioListNode_t* n = _cdio_list_begin(list.get()); n; n = _cdio_list_node_next(n))
        undecodable = undecodable || !record_of(n);
    for (CdioListNode_t* n = _cdio_list_begin(list.get()); n; n = _cdio_list_node_next(n)) {
        const iso9660_stat_t* s = record_of(n);
        if (!s)
            continue;
        const std::string raw = s->filename;
        const bool shadowed = claimed.count(raw) != 0;
        claimed.insert(raw);
        if (joliet == 0 && s->rr.b3_rock != yep && !raw.empty()) {
            std::string translated(raw.size() + 1, '\0');
            iso9660_name_translate_ext(raw.c_str(), translated.data(), joliet);
            claimed.insert(translated.c_str());
        }
        add_node(*s, shadowed || undecodable, out);
    }
    return true;
}

void tb_disc_image::add_node(const iso9660_stat_t& s, bool shadowed, listing& out) const
{
    const std::string raw = s.filename;
    if (raw.empty() || raw == "." || raw == ".." || raw.find('/') != std::string::npos)
        return;
    const bool rock = s.rr.b3_rock == yep;
    // Links, devices and pipes are no data files; a link could lead out of the image.
    const unsigned type = unsigned(s.rr.st_mode) & rock_ridge_type_bits;
    if (rock && type != rock_ridge_regular && type != rock_ridge_directory)
        return;
    node entry;
    entry.raw = raw;
    entry.directory = s.type == iso9660_stat_t::_STAT_DIR;
    entry.name = entry.directory || naming_ == naming::rock_ridge ? raw : without_version(raw);
    entry.start = uint64_t(uint32_t(s.lsn)) * sector;
    entry.length = s.size;
    // Records whose extent runs past the end of the image are left out: their files are missing.
    if (entry.start + entry.length > size_)
        return;
    entry.enterable = entry.directory && !shadowed;
    const size_t index = out.nodes.size();
    out.by_name.emplace(entry.name, index);
    auto [folded, added] = out.by_folded.emplace(tb_fold_name(entry.name), index);
    if (!added && entry.name < out.nodes[folded->second].name)
        folded->second = index;
    out.nodes.push_back(std::move(entry));
}

const tb_disc_image::listing* tb_disc_image::listing_of(const std::string& raw_path, const node& directory) const
{
    if (!directory.directory || !directory.enterable)
        return nullptr;
    auto cached = listings_.find(raw_path);
    if (cached != listings_.end())
        return cached->second.get();
    auto fresh = std::make_unique<listing>();
    // An empty directory has no records to read, not even its own. Every root was checked when
    // the image was opened.
    const bool fits = raw_path == "/" || directory_fits(directory.start, directory.length);
    if (directory.length > 0 && (!fits || !read_listing(raw_path, *fresh)))
        fresh.reset();
    return (listings_[raw_path] = std::move(fresh)).get();
}

bool tb_disc_image::walk(const std::string& inner, bool fold, node& out, std::string& raw_path, std::string& path) const
{
    std::vector<std::string> parts;
    if (!components(inner, parts))
        return false;
    out = root_;
    raw_path.assign(1, '/');
    path.clear();
    for (const std::string& part : parts) {
        const listing* list = listing_of(raw_path, out);
        if (!list)
            return false;
        auto exact = list->by_name.find(part);
        size_t index = 0;
        if (exact != list->by_name.end()) {
            index = exact->second;
        } else {
            auto folded = fold ? list->by_folded.find(tb_fold_name(part)) : list->by_folded.end();
            if (folded == list->by_folded.end())
                return false;
            index = folded->second;
        }
        out = list->nodes[index];
        raw_path = child_path(raw_path, out.raw);
        path = path.empty() ? out.name : path + "/" + out.name;
    }
    return true;
}

bool tb_disc_image::find_file(const std::string& inner, uint64_t& start, uint64_t& length) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    node found;
    std::string raw_path, path;
    if (!is_valid() || !walk(inner, false, found, raw_path, path) || found.directory)
        return false;
    start = found.start;
    length = found.length;
    return true;
}

bool tb_disc_image::find(const std::string& inner, std::string& found) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    node target;
    std::string raw_path;
    return is_valid() && walk(inner, true, target, raw_path, found);
}

bool tb_disc_image::list_files(const std::string& inner, std::vector<std::string>& names) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    names.clear();
    node directory;
    std::string raw_path, path;
    if (!is_valid() || !walk(inner, false, directory, raw_path, path) || !listing_of(raw_path, directory))
        return false;
    std::unordered_set<uint64_t> seen{directory.start};
    collect(raw_path, directory, "", seen, names);
    std::sort(names.begin(), names.end());
    return true;
}

void tb_disc_image::collect(const std::string& raw_path, const node& directory, const std::string& prefix,
                            std::unordered_set<uint64_t>& seen, std::vector<std::string>& names) const
{
    const listing* list = listing_of(raw_path, directory);
    if (!list)
        return;
    for (size_t i = 0; i < list->nodes.size(); ++i) {
        const node& entry = list->nodes[i];
        // A name recorded twice is found as its first record; the other is out of reach.
        if (list->by_name.at(entry.name) != i)
            continue;
        const std::string name = prefix + entry.name;
        if (!entry.directory) {
            names.push_back(name);
            continue;
        }
        // Each directory is listed once: a record that leads back to a directory already seen
        // (a loop in a damaged image) adds nothing.
        if (seen.insert(entry.start).second)
            collect(child_path(raw_path, entry.raw), entry, name + "/", seen, names);
    }
}

bool tb_disc_image::read_at(uint64_t offset, size_t length, char* out) const
{
    if (fd_ < 0 || offset > size_ || length > size_ - offset)
        return false;
    if (frame_ == sector)
        return read_raw(offset, length, out);
    std::vector<char> run;
    size_t done = 0;
    while (done < length) {
        const uint64_t position = offset + done;
        const uint64_t first = position / sector;
        const uint64_t last = (offset + length - 1) / sector;
        const uint64_t count = std::min(last - first + 1, raw_run);
        run.resize(count * frame_);
        if (!read_raw(first * frame_, run.size(), run.data()))
            return false;
        uint64_t within = position % sector;
        for (uint64_t i = 0; i < count && done < length; ++i) {
            const size_t part = size_t(std::min<uint64_t>(sector - within, length - done));
            std::copy_n(run.data() + i * frame_ + data_offset_ + within, part, out + done);
            done += part;
            within = 0;
        }
    }
    return true;
}

bool tb_disc_image::read_raw(uint64_t offset, size_t length, char* out) const
{
    return tb_fd_io::read_exact_at(fd_, offset, length, out);
}
