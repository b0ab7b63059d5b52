// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_file.h"

#include "files/tb_filesystem.h"

// Serves reads of one named file from a window that holds the last range fetched through the
// registry. Read has load_window bring the range in and copies its part out; load_window also
// records failures, which take_failure_report hands out once. found_again goes the same way, so a
// successful recheck leaves its data cached.
tb_file::tb_file(tb_filesystem& owner, const std::string& name) : owner_(owner), name_(name) {}

tb_file::~tb_file() = default;

bool tb_file::exists()
{
    // Only a success is remembered: a file not found is looked up again on each call, while a
    // known size is not asked for again.
    if (!size_known_)
        size_known_ = owner_.get_size(name_, size_);
    return size_known_;
}

bool tb_file::Read(std::string& out, uint32_t offset, int32_t length)
{
    out.clear();
    uint32_t count = 0;
    if (!load_window(offset, length, count))
        return false;
    if (count != 0)
        out.assign(window_, offset - window_offset_, count);
    return true;
}

bool tb_file::load_window(uint32_t offset, int32_t length, uint32_t& count)
{
    if (!exists()) {
        note_failure(failure::not_found);
        return false;
    }
    count = length < 0 ? size_ : static_cast<uint32_t>(length);
    if (count == 0)
        return true;
    // The sum is 64-bit because offset 4294967295 plus 2 would wrap to 1 in 32 bits.
    uint64_t end = uint64_t(offset) + count;
    bool cached = !window_.empty() && offset >= window_offset_ && end <= uint64_t(window_offset_) + window_.size();
    if (!cached) {
        // Damaged data is not inflated and checked again on every frame.
        if (failure_ == failure::unreadable && !retry_now_ && offset == failed_offset_ && count == failed_count_ &&
            owner_.now() - failed_at_ < retry_interval_ms)
            return false;
        retry_now_ = false;
        if (!owner_.read_range(name_, offset, count, window_)) {
            // The sources empty the buffer before they read, so the old window is already lost
            // here.
            drop_cache();
            note_failure(failure::unreadable);
            failed_at_ = owner_.now();
            failed_offset_ = offset;
            failed_count_ = count;
            return false;
        }
        window_offset_ = offset;
    }
    failure_ = failure::none;
    return true;
}

void tb_file::note_failure(failure kind)
{
    // A repeat of the same kind keeps the reported flag, so it is not reported again.
    if (failure_ == kind)
        return;
    failure_ = kind;
    failure_reported_ = false;
}

bool tb_file::take_failure_report()
{
    if (failure_ == failure::none || failure_reported_)
        return false;
    failure_reported_ = true;
    return true;
}

bool tb_file::found_again()
{
    uint32_t size = 0;
    if (!owner_.get_size(name_, size)) {
        // Gone, as when the disc is out: once it is back, that is a change worth a read at once.
        retry_now_ = true;
        return false;
    }
    if (failure_ != failure::unreadable)
        return true;
    // Read into the window, where the client's next read finds it.
    uint32_t count = 0;
    return load_window(0, -1, count);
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
