// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_log_file.h"

#include "platform/files/tb_regular_file.h"
#include "platform/system/tb_user_folders.h"

#include <memory>

namespace {

const char* const log_file_name = "log.txt";
const uint32_t size_limit = 102400;

} // namespace

// A name that is not a regular file of the user's own (a FIFO, a device, a link, another user's
// file) counts as unwritable, so that a link planted there cannot make the run write into or cut
// a file elsewhere.
void tb_log_file::append(const std::string& line)
{
    place where = place::working_directory;
    auto file = std::make_unique<tb_regular_file>(log_file_name, tb_regular_file::mode::append);
    std::string folder;
    if (!file->is_valid() && tb_make_state_folder(folder)) {
        where = place::state_folder;
        file = std::make_unique<tb_regular_file>(folder + "/" + log_file_name, tb_regular_file::mode::append);
    }
    if (!file->is_valid())
        return;
    // A file of its own: what this object believed of the other one does not hold for it.
    if (where != place_) {
        place_ = where;
        running_count_ = unknown_count;
        size_check(*file);
    }
    file->write(line);
    running_count_ += static_cast<uint32_t>(line.size());
    size_check(*file);
}

// Only the half that is kept is read, so the cut costs the same for a file of any size.
void tb_log_file::size_check(tb_regular_file& file)
{
    if (running_count_ < size_limit)
        return;
    const uint64_t size = file.current_size();
    if (size < size_limit)
        return;
    std::string kept;
    if (!file.read_at(size - size_limit / 2, size_limit / 2, kept))
        return;
    running_count_ = static_cast<uint32_t>(kept.size());
    file.replace(kept);
}
