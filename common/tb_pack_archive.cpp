#include "tb_pack_archive.h"

#include "tb_name_fold.h"

#include <algorithm>
#include <minizip/unzip.h>

namespace {
// First read of an entry; each further read asks for as much again as has arrived.
constexpr size_t first_chunk = 64 * 1024;
// Bit 0 of the general purpose flags marks an encrypted entry.
constexpr uLong flag_encrypted = 1;
// The reader returns the count of bytes read as an int.
constexpr size_t max_chunk = size_t(1) << 30;
// Names are stored with a 16-bit length.
constexpr size_t max_name = 65535;

bool read_all(unzFile file, uint64_t size, std::string& out)
{
    out.clear();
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
    handle_ = unzOpen64(native.c_str());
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
    if (e.encrypted || !select(e) || unzOpenCurrentFile(handle_) != UNZ_OK)
        return false;
    bool complete = read_all(handle_, e.size, out);
    // Closing after the last byte is where the reader compares the CRC-32.
    bool closed = unzCloseCurrentFile(handle_) == UNZ_OK;
    if (complete && closed)
        return true;
    out.clear();
    return false;
}
