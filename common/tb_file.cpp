/*
 * Reads ranges of one named file through its registry and keeps the last range, so repeated reads
 * inside it need no source.
 */
#include "tb_file.h"

#include "tb_filesystem.h"

tb_file::tb_file(tb_filesystem& owner, const std::string& name) : owner_(owner), name_(name) {}

tb_file::~tb_file() = default;

bool tb_file::exists()
{
    // A found size is kept; a failed lookup is repeated on the next call.
    if (!size_known_)
        size_known_ = owner_.get_size(name_, size_);
    return size_known_;
}

bool tb_file::Read(std::string& out, uint32_t offset, int32_t length)
{
    out.clear();
    if (!exists())
        return false;
    uint32_t count = length < 0 ? size_ : static_cast<uint32_t>(length);
    if (count == 0)
        return true;
    uint64_t end = uint64_t(offset) + count;
    // With 50 bytes kept from offset 100, a read of 30 at 120 ends at 150 and is served from byte
    // 20 of the window.
    if (!window_.empty() && offset >= window_offset_ && end <= uint64_t(window_offset_) + window_.size()) {
        out.assign(window_, offset - window_offset_, count);
        return true;
    }
    if (!owner_.read_range(name_, offset, count, window_)) {
        drop_cache();
        return false;
    }
    window_offset_ = offset;
    out = window_;
    return true;
}

void tb_file::mark_missing()
{
    missing_ = true;
    owner_.missing_ = true;
}

void tb_file::drop_cache()
{
    window_.clear();
    window_.shrink_to_fit();
}
