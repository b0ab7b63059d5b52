// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the Brimdisc disc on this machine: mounted discs (iso9660 and udf mounts of the mount
// table) and every directory up to two levels below the usual mount folders (/media,
// /run/media, /mnt: /media/cdrom, /run/media/USER/LABEL). A disc is a root, a directory or a
// disc image (which the user names on a command line), that holds a "lang_none" directory in
// any letter case. Windows has no mount table: there the places are the roots of the CD-ROM
// drives ("D:\"), each looked at itself, and a folder a test names is searched as above.
#include <string>
#include <vector>

// Where to look. The defaults are this machine's; tests give their own.
struct tb_disc_places {
    std::string mount_table = "/proc/self/mountinfo";
    std::vector<std::string> mount_folders = {"/media", "/run/media", "/mnt"};

    // The defaults, with two test hooks read from the environment: BRIMDISC_MOUNT_TABLE names
    // the mount table to read, BRIMDISC_MOUNT_FOLDERS the mount folders (separated by ":"; on
    // Windows by ";", in place of the CD-ROM drives, and there is no table).
    static tb_disc_places from_environment();
    // "the iso9660 and udf mounts of /proc/self/mountinfo, /media, /run/media, /mnt" ("the
    // drives and folders D:\, E:\" on Windows): for a message.
    std::string description() const;
};

namespace tb_disc_locator {
// The mount points of the iso9660 and udf file systems in the text of a mount table in the
// format of /proc/self/mountinfo (escapes such as "\040" for a blank decoded); lines that do not
// fit the format are skipped.
std::vector<std::string> disc_mounts(const std::string& mount_table_text);

// Whether the file or directory root (a directory, or a disc image entered like one) holds the
// directory name, in any letter case.
bool holds_directory(const std::string& root, const std::string& name);
// Whether root is a disc: it holds "lang_none".
bool is_disc(const std::string& root);
// The disc that path is, or lies in (a file or folder anywhere on the disc): path itself or the
// nearest of its folders that is a disc, as an absolute path. Empty when there is none.
std::string disc_holding(const std::string& path);

// The discs found in these places: their roots as absolute paths without a trailing "/", each
// once (a mount also met below a mount folder counts once), in the order found.
std::vector<std::string> find(const tb_disc_places& places);
} // namespace tb_disc_locator
