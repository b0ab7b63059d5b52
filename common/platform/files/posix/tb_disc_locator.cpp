// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_locator.h"

#include "platform/files/tb_disc_locator_system.h"
#include "platform/files/tb_regular_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A mount table is a few kilobytes; more than this is not one.
constexpr size_t longest_mount_table = 4 << 20;

// The table's text, up to its first bytes; only a regular file is read, so a pipe named as the
// table cannot stall the search. (The kernel's table has no size before it is read.)
bool read_text(const std::string& path, std::string& text)
{
    const tb_regular_file table(path, tb_regular_file::mode::read);
    return table.read_at(0, longest_mount_table, text);
}

// The directories one and two levels below folder, sorted at each level.
std::vector<std::string> directories_below(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    std::vector<std::string> level;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec))
            level.push_back(entry.path().string());
    std::sort(level.begin(), level.end());
    for (const std::string& directory : level) {
        found.push_back(directory);
        std::vector<std::string> inner;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
            if (entry.is_directory(ec))
                inner.push_back(entry.path().string());
        std::sort(inner.begin(), inner.end());
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

} // namespace

std::string tb_disc_places::description() const
{
    std::string text = "the iso9660 and udf mounts of " + mount_table;
    for (const std::string& folder : mount_folders)
        text += ", " + folder;
    return text;
}

namespace tb_disc_locator_system {

tb_disc_places system_places(bool)
{
    tb_disc_places places;
    if (const char* table = std::getenv("BRIMDISC_MOUNT_TABLE"))
        places.mount_table = table;
    return places;
}

const char folder_list_separator = ':';

std::vector<std::string> mounted_discs(const tb_disc_places& places)
{
    std::string table;
    if (!read_text(places.mount_table, table))
        return {};
    return tb_disc_locator::disc_mounts(table);
}

std::vector<std::string> folders_below(const std::string& folder)
{
    return directories_below(folder);
}

// The root written as an absolute path without a trailing "/", with links resolved where the
// path exists outside an image.
std::string root_name(const std::string& root)
{
    std::error_code ec;
    std::string text = fs::weakly_canonical(fs::absolute(root, ec), ec).string();
    if (text.empty())
        text = root;
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace tb_disc_locator_system
