// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_pack_archive.h"

#include "core/tb_name_fold.h"
#include "platform/files/tb_disk.h"

#include <algorithm>
#include <memory>
#include <minizip/unzip.h>
#include <vector>

namespace {
// First read of an entry; each further read asks for as much again as has arrived.
constexpr size_t first_chunk = 64 * 1024;
// Bit 0 of the general purpose flags marks an encrypted entry.
constexpr uLong flag_encrypted = 1;
// The reader returns the count of bytes read as an int.
constexpr size_t max_chunk = size_t(1) << 30;
// Room for an entry is made up front, so that its bytes are never copied to a bigger buffer on
// the way: as much as its compressed bytes can give (deflate makes at most 1032 bytes of one),
// and at most this; bigger entries grow as they arrive.
constexpr uint64_t max_reserve = uint64_t(64) << 20;
constexpr uint64_t max_deflate_ratio = 1032;
// Names are stored with a 16-bit length.
constexpr size_t max_name = 65535;

// The reader's file access, over our own read-only file: positioned reads with a small cache
// that a seek does not throw away, so the many small reads of a directory entry cost one read
// of the disk, and large reads go straight into the reader's buffer.
class archive_stream {
public:
    static constexpr size_t cache_size = 4096;

    bool open(const char* path) { return file_.open(path) && file_.size(size_); }

    uLong read(void* out, uLong length)
    {
        char* to = static_cast<char*>(out);
        uLong done = 0;
        while (done < length) {
            if (position_ >= cache_start_ && position_ < cache_start_ + cache_.size()) {
                size_t part = size_t(std::min<uint64_t>(length - done, cache_start_ + cache_.size() - position_));
                std::copy_n(cache_.data() + (position_ - cache_start_), part, to + done);
                done += uLong(part);
                position_ += part;
                continue;
            }
            if (length - done >= cache_size) {
                size_t got = file_.read_some(position_, length - done, to + done);
                if (got == 0)
                    break;
                done += uLong(got);
                position_ += got;
                continue;
            }
            cache_.resize(cache_size);
            cache_.resize(file_.read_some(position_, cache_size, cache_.data()));
            cache_start_ = position_;
            if (cache_.empty())
                break;
        }
        return done;
    }

    long seek(ZPOS64_T offset, int origin)
    {
        uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? position_ : size_;
        if (offset > UINT64_MAX - base)
            return -1;
        position_ = base + offset;
        return 0;
    }

    ZPOS64_T tell() const { return position_; }

private:
    tb_disk_file file_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    std::vector<char> cache_;
    uint64_t cache_start_ = 0;
};

archive_stream* stream_of(voidpf stream)
{
    return static_cast<archive_stream*>(stream);
}

zlib_filefunc64_def archive_functions()
{
    zlib_filefunc64_def f{};
    f.zopen64_file = [](voidpf, const void* path, int mode) -> voidpf {
        if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
            return nullptr;
        auto stream = std::make_unique<archive_stream>();
        return stream->open(static_cast<const char*>(path)) ? stream.release() : nullptr;
    };
    f.zread_file = [](voidpf, voidpf stream, void* out, uLong length) { return stream_of(stream)->read(out, length); };
    f.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    f.ztell64_file = [](voidpf, voidpf stream) { return stream_of(stream)->tell(); };
    f.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        return stream_of(stream)->seek(offset, origin);
    };
    // The archive reader holds each stream from its open to its close: it is handed out as the
    // owner's released pointer and taken back here.
    f.zclose_file = [](voidpf, voidpf stream) {
        std::unique_ptr<archive_stream> closing(stream_of(stream));
        return 0;
    };
    f.zerror_file = [](voidpf, voidpf) { return 0; };
    return f;
}

// What the current entry's compressed bytes can give at most, as far as its header tells.
uint64_t room_for(unzFile file, uint64_t size)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    const uint64_t compressed = info.compressed_size;
    const uint64_t most =
        info.compression_method == 0 ? compressed : std::min(compressed, max_reserve) * max_deflate_ratio;
    return std::min({size, most, max_reserve});
}

bool read_all(unzFile file, uint64_t size, std::string& out)
{
    out.clear();
    out.reserve(size_t(room_for(file, size)));
    while (out.size() < size) {
        size_t have = out.size();
        size_t want = size_t(std::min<uint64_t>(size - have, std::clamp(have, first_chunk, max_chunk)));
        out.resize(have + want);
        int got = unzReadCurrentFile(file, out.data() + have, unsigned(want));
        if (got < 0) {
            out.clear();
            return false;
        }
        out.resize(have + size_t(got));
        if (got == 0)
            break;
    }
    return out.size() == size;
}
} // namespace

tb_pack_archive::tb_pack_archive(const std::string& native)
{
    zlib_filefunc64_def functions = archive_functions();
    handle_ = unzOpen2_64(native.c_str(), &functions);
    if (handle_)
        index();
}

tb_pack_archive::~tb_pack_archive()
{
    if (handle_)
        unzClose(handle_);
}

void tb_pack_archive::index()
{
    // A damaged directory ends the walk; the entries before it stay usable, as they would be
    // for the reader's own search, which walks the same way.
    std::string name(max_name, '\0');
    for (int r = unzGoToFirstFile(handle_); r == UNZ_OK; r = unzGoToNextFile(handle_)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(handle_, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        unz64_file_pos pos{};
        if (unzGetFilePos64(handle_, &pos) != UNZ_OK)
            break;
        entry e;
        e.name.assign(name.data(), std::min<size_t>(info.size_filename, name.size()));
        e.name.resize(std::min(e.name.size(), e.name.find('\0')));
        e.size = info.uncompressed_size;
        e.directory_offset = pos.pos_in_zip_directory;
        e.number = pos.num_of_file;
        e.encrypted = (info.flag & flag_encrypted) != 0;
        by_name_.emplace(tb_fold_name(e.name), entries_.size());
        entries_.push_back(std::move(e));
    }
}

const tb_pack_archive::entry* tb_pack_archive::find(const std::string& name) const
{
    auto hit = by_name_.find(tb_fold_name(name));
    return hit == by_name_.end() ? nullptr : &entries_[hit->second];
}

bool tb_pack_archive::select(const entry& e)
{
    unz64_file_pos pos{e.directory_offset, e.number};
    return handle_ && unzGoToFilePos64(handle_, &pos) == UNZ_OK;
}

bool tb_pack_archive::read(const entry& e, std::string& out)
{
    out.clear();
    last_failure_ = failure::unreadable;
    if (e.encrypted || !select(e) || unzOpenCurrentFile(handle_) != UNZ_OK)
        return false;
    bool complete = read_all(handle_, e.size, out);
    // Closing after the last byte is where the reader compares the CRC-32.
    int closed = unzCloseCurrentFile(handle_);
    if (complete && closed == UNZ_OK) {
        last_failure_ = failure::none;
        return true;
    }
    if (complete && closed == UNZ_CRCERROR)
        last_failure_ = failure::crc_mismatch;
    out.clear();
    return false;
}
