// SPDX-License-Identifier: GPL-3.0-or-later
// What every system shares of finding the disc: reading a mount table's text, telling a disc and
// trying the places; what differs lies in tb_disc_locator_system.h.
#include "platform/files/tb_disc_locator.h"

#include "platform/files/tb_disc_locator_system.h"
#include "platform/files/tb_disk.h"
#include "platform/files/tb_path_text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Empty parts are dropped, so "/a::/b" split at ":" gives "/a" and "/b", and an empty text gives
// an empty list.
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

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ' '))
        if (!field.empty())
            fields.push_back(field);
    return fields;
}

// A mount point as the table writes it: blank, tab, newline and backslash as "\" and three
// octal digits.
std::string unescape(const std::string& field)
{
    auto is_octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The bound i + 3 keeps the three digit reads inside the field; a backslash without three
        // octal digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) && is_octal(field[i + 2]) &&
            is_octal(field[i + 3])) {
            // Each digit carries three bits: "\040" gives 0 << 6 | 4 << 3 | 0 = 32, a blank.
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
    const std::vector<std::string> fields = fields_of(line);
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 6 || dash - fields.begin() < 6 || fields.end() - dash < 2)
        return false;
    const std::string& type = *(dash + 1);
    if (type != "iso9660" && type != "udf")
        return false;
    mount_point = unescape(fields[4]);
    return !mount_point.empty() && mount_point[0] == '/';
}

// The path without separators at its end, unless it is a root ("/", "D:\").
std::string without_trailing_separator(fs::path path)
{
    while (path.has_relative_path() && path.filename().empty())
        path = path.parent_path();
    return tb_path_text(path);
}

} // namespace

tb_disc_places tb_disc_places::from_environment()
{
    const char* folders = std::getenv("BRIMDISC_MOUNT_FOLDERS");
    tb_disc_places places = tb_disc_locator_system::system_places(folders != nullptr);
    if (folders)
        places.mount_folders = split(folders, tb_disc_locator_system::folder_list_separator);
    return places;
}

namespace tb_disc_locator {

std::vector<std::string> disc_mounts(const std::string& mount_table_text)
{
    std::vector<std::string> mounts;
    std::string mount_point;
    std::string line;
    std::istringstream in(mount_table_text);
    while (std::getline(in, line))
        if (!line.empty() && disc_mount_of(line, mount_point))
            mounts.push_back(mount_point);
    return mounts;
}

bool holds_directory(const std::string& root, const std::string& name)
{
    tb_disk_finder finder(0);
    std::string found;
    if (!finder.find(tb_disk::native_path(root) + "/" + name, found))
        return false;
    std::error_code ec;
    const fs::path place = tb_path_from_text(found);
    if (fs::is_directory(place, ec))
        return true;
    // Inside an image: a directory is what has a listing.
    std::vector<std::string> names;
    return !fs::exists(place, ec) && tb_disk::list_files(found, names);
}

bool is_disc(const std::string& root)
{
    return holds_directory(root, "lang_none");
}

std::string disc_holding(const std::string& path)
{
    std::error_code ec;
    fs::path place = fs::absolute(tb_path_from_text(path), ec).lexically_normal();
    if (ec || path.empty())
        return {};
    while (true) {
        const std::string text = without_trailing_separator(place);
        if (is_disc(text))
            return text;
        if (!place.has_relative_path())
            return {};
        place = place.parent_path();
    }
}

std::vector<std::string> find(const tb_disc_places& places)
{
    std::vector<std::string> candidates = tb_disc_locator_system::mounted_discs(places);
    for (const std::string& folder : places.mount_folders) {
        candidates.push_back(folder);
        const std::vector<std::string> below = tb_disc_locator_system::folders_below(folder);
        candidates.insert(candidates.end(), below.begin(), below.end());
    }

    std::vector<std::string> discs;
    for (const std::string& candidate : candidates) {
        const std::string root = tb_disc_locator_system::root_name(candidate);
        if (std::find(discs.begin(), discs.end(), root) == discs.end() && is_disc(root))
            discs.push_back(root);
    }
    return discs;
}

} // namespace tb_disc_locator
