// SPDX-License-Identifier: GPL-3.0-or-later
// Here discs are in the CD-ROM drives, each a root of its own ("D:\"); there is no mount table.
#include "platform/files/tb_disc_locator.h"

#include "platform/files/tb_disc_locator_system.h"
#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The roots of the CD-ROM drives ("D:\"), in the order of their letters.
std::vector<std::string> cdrom_drives()
{
    std::vector<wchar_t> roots(GetLogicalDriveStringsW(0, nullptr) + 1);
    const DWORD length = GetLogicalDriveStringsW(DWORD(roots.size()), roots.data());
    std::vector<std::string> drives;
    if (length == 0 || length >= roots.size())
        return drives;
    for (const wchar_t* root = roots.data(); *root; root += wcslen(root) + 1)
        if (GetDriveTypeW(root) == DRIVE_CDROM)
            drives.push_back(tb_path_text(fs::path(root)));
    return drives;
}

// A drive's root.
bool is_root(const std::string& folder)
{
    return !tb_path_from_text(folder).has_relative_path();
}

// The directories one and two levels below folder, sorted at each level.
std::vector<std::string> directories_below(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    auto directories_of = [&](const std::string& directory) {
        std::vector<std::string> level;
        // Stepped with an error code: a folder that fails half-way ends its level, no more.
        for (fs::directory_iterator it(tb_path_from_text(directory), ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec))
                level.push_back(tb_path_text(it->path()));
        std::sort(level.begin(), level.end());
        return level;
    };
    for (const std::string& directory : directories_of(folder)) {
        found.push_back(directory);
        const std::vector<std::string> inner = directories_of(directory);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

} // namespace

std::string tb_disc_places::description() const
{
    if (mount_folders.empty())
        return "the CD-ROM drives (this machine has none)";
    std::string text = "the drives and folders ";
    for (size_t i = 0; i < mount_folders.size(); ++i)
        text += (i ? ", " : "") + mount_folders[i];
    return text;
}

namespace tb_disc_locator_system {

tb_disc_places system_places(bool folders_named)
{
    tb_disc_places places;
    places.mount_table.clear();
    if (!folders_named)
        places.mount_folders = cdrom_drives();
    return places;
}

// BRIMDISC_MOUNT_FOLDERS separates folders by ";" as the system's own lists of paths do: a drive
// letter has a ":".
const char folder_list_separator = ';';

std::vector<std::string> mounted_discs(const tb_disc_places&)
{
    return {};
}

// A drive's root is looked at itself: what lies below it is the disc's own.
std::vector<std::string> folders_below(const std::string& folder)
{
    if (is_root(folder))
        return {};
    return directories_below(folder);
}

// The root written as an absolute path without a separator at its end (a drive's root keeps
// its own: "D:\").
std::string root_name(const std::string& root)
{
    std::error_code ec;
    fs::path path = fs::absolute(tb_path_from_text(root), ec).lexically_normal();
    if (ec)
        return root;
    while (path.has_relative_path() && path.filename().empty())
        path = path.parent_path();
    return tb_path_text(path);
}

} // namespace tb_disc_locator_system
