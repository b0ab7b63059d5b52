// SPDX-License-Identifier: GPL-3.0-or-later
// Here discs are in the CD-ROM drives, each a root of its own ("D:\"); there is no mount table.
#include "platform/files/tb_disc_locator.h"

#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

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

// A drive's root: what lies below it is the disc's own.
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

} // namespace

// BRIMDISC_MOUNT_FOLDERS, where a test names its own folders, separates them by ";" as the
// system's own lists of paths do: a drive letter has a ":".
tb_disc_places tb_disc_places::from_environment()
{
    tb_disc_places places;
    places.mount_table.clear();
    const char* folders = std::getenv("BRIMDISC_MOUNT_FOLDERS");
    places.mount_folders = folders ? split(folders, ';') : cdrom_drives();
    return places;
}

std::string tb_disc_places::description() const
{
    if (mount_folders.empty())
        return "the CD-ROM drives (this machine has none)";
    std::string text = "the drives and folders ";
    for (size_t i = 0; i < mount_folders.size(); ++i)
        text += (i ? ", " : "") + mount_folders[i];
    return text;
}

namespace tb_disc_locator {

std::vector<std::string> find(const tb_disc_places& places)
{
    std::vector<std::string> candidates;
    for (const std::string& folder : places.mount_folders) {
        candidates.push_back(folder);
        if (is_root(folder))
            continue;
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
