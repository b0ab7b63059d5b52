// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_locator.h"

#include "platform/files/tb_disk.h"
#include "platform/files/tb_regular_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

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

// A mount point as the table writes it: blank, tab, newline and backslash as "\" and three
// octal digits.
std::string unescape(const std::string& field)
{
    auto is_octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) && is_octal(field[i + 2]) &&
            is_octal(field[i + 3])) {
            out.push_back(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// The mount point of one line when its file system is a disc's: "ID PARENT MAJOR:MINOR ROOT
// MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS".
bool disc_mount_of(const std::string& line, std::string& mount_point)
{
    const std::vector<std::string> fields = split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 6 || dash - fields.begin() < 6 || fields.end() - dash < 2)
        return false;
    const std::string& type = *(dash + 1);
    if (type != "iso9660" && type != "udf")
        return false;
    mount_point = unescape(fields[4]);
    return !mount_point.empty() && mount_point[0] == '/';
}

// The table's text, up to its first bytes; only a regular file is read, so a pipe named as the
// table cannot stall the search. (The kernel's table has no size before it is read.)
bool read_text(const std::string& path, std::string& text)
{
    const tb_regular_file table(path, tb_regular_file::mode::read);
    return table.read_at(0, longest_mount_table, text);
}

bool is_directory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

std::vector<std::string> disc_mounts(const std::string& mount_table_text)
{
    std::vector<std::string> mounts;
    std::string mount_point;
    for (const std::string& line : split(mount_table_text, '\n'))
        if (disc_mount_of(line, mount_point))
            mounts.push_back(mount_point);
    return mounts;
}

bool holds_directory(const std::string& root, const std::string& name)
{
    tb_disk_finder finder(0);
    std::string found;
    if (!finder.find(tb_disk::native_path(root) + "/" + name, found))
        return false;
    if (is_directory(found))
        return true;
    // Inside an image: a directory is what has a listing.
    std::vector<std::string> names;
    return !fs::exists(found) && tb_disk::list_files(found, names);
}

bool is_disc(const std::string& root)
{
    return holds_directory(root, "lang_none");
}

std::string disc_holding(const std::string& path)
{
    std::error_code ec;
    fs::path place = fs::absolute(path, ec).lexically_normal();
    if (ec || path.empty())
        return {};
    while (true) {
        std::string text = place.string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        if (is_disc(text))
            return text;
        if (!place.has_relative_path())
            return {};
        place = place.parent_path();
    }
}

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
