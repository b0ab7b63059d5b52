// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_log_file.h"

#include "platform/files/tb_path_text.h"
#include "platform/files/tb_regular_file.h"
#include "platform/system/tb_user_folders.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

const char* const log_file_name = "log.txt";
const uint32_t size_limit = 102400;

// Started from the desktop's menu, a program's working directory is the home folder, which is
// no place for a log: there the log goes to the state folder, as where the working directory
// takes none. Anywhere else (the disc, the installation folder, a folder chosen on a command
// line) it stays beside the program's work.
bool working_directory_is_home()
{
    const std::string home = tb_home_folder();
    std::error_code error;
    return !home.empty() && std::filesystem::equivalent(".", tb_path_from_text(home), error);
}

std::string& place_of_last_line()
{
    static std::string path;
    return path;
}

} // namespace

std::string tb_log_file_place()
{
    return place_of_last_line();
}

// A name that is not a regular file of the user's own (a FIFO, a device, a link, another user's
// file) counts as unwritable, so that a link planted there cannot make the run write into or cut
// a file elsewhere.
void tb_log_file::append(const std::string& line)
{
    place where = place::working_directory;
    std::unique_ptr<tb_regular_file> file;
    if (!working_directory_is_home())
        file = std::make_unique<tb_regular_file>(log_file_name, tb_regular_file::mode::append);
    std::string folder;
    if ((!file || !file->is_valid()) && tb_make_state_folder(folder)) {
        where = place::state_folder;
        file = std::make_unique<tb_regular_file>(folder + "/" + log_file_name, tb_regular_file::mode::append);
    }
    if (!file || !file->is_valid())
        return;
    // A file of its own: what this object believed of the other one does not hold for it.
    if (where != place_) {
        place_ = where;
        std::error_code ec;
        place_of_last_line() = where == place::state_folder
                                   ? folder + "/" + log_file_name
                                   : tb_path_text(std::filesystem::current_path(ec) / log_file_name);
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
