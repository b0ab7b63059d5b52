// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_locator.h"

#include "platform/files/tb_regular_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A mount table is a few kilobytes; more than this is not one.
constexpr size_t longest_mount_table = 4 << 20;

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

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

} // namespace

tb_disc_places tb_disc_places::from_environment()
{
    tb_disc_places places;
    if (const char* table = std::getenv("BRIMDISC_MOUNT_TABLE"))
        places.mount_table = table;
    if (const char* folders = std::getenv("BRIMDISC_MOUNT_FOLDERS"))
        places.mount_folders = split(folders, ':');
    return places;
}

std::string tb_disc_places::description() const
{
    std::string text = "the iso9660 and udf mounts of " + mount_table;
    for (const std::string& folder : mount_folders)
        text += ", " + folder;
    return text;
}

namespace tb_disc_locator {

std::vector<std::string> find(const tb_disc_places& places)
{
    std::vector<std::string> candidates;
    std::string table;
    if (read_text(places.mount_table, table))
        candidates = disc_mounts(table);
    for (const std::string& folder : places.mount_folders) {
        candidates.push_back(folder);
        const std::vector<std::string> below = directories_below(folder);
        candidates.insert(candidates.end(), below.begin(), below.end());
    }

    std::vector<std::string> discs;
    for (const std::string& candidate : candidates) {
        const std::string root = root_name(candidate);
        if (std::find(discs.begin(), discs.end(), root) == discs.end() && is_disc(root))
            discs.push_back(root);
    }
    return discs;
}

} // namespace tb_disc_locator
