// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the shared part of tb_disk asks of the system: how paths are written, what is at a name,
// a file's descriptor, and a directory's identity and names. Each system's folder defines it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tb_disk_system {
// Whether c separates names in a path.
bool is_separator(char c);
// The part of path that names where it starts and is taken as it stands ("/", "D:", a share);
// 0 for a relative path.
size_t root_length(const std::string& path);
// found, a path met so far, with name joined the way path writes the separator before start,
// where name stands in path.
std::string join_as_written(const std::string& path, const std::string& found, const std::string& name, size_t start);

enum class kind { missing, directory, other };
// What is at path, links followed.
kind kind_of(const std::string& path);

// The regular files below directory, relative to it with "/" separators, in no order; false on
// an error, with not_a_directory telling that directory is no directory (it may be a disc image).
bool list_tree(const std::string& directory, std::vector<std::string>& names, bool& not_a_directory);

// The descriptor of the regular file at native opened for reading, without waiting; -1 when it
// cannot be, with may_lie_in_image telling that a folder on its way is no folder.
int open_file(const std::string& native, bool& may_lie_in_image);
bool file_size(int fd, uint64_t& out);

// What tells a directory's listing apart from a later one.
struct directory_stamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
};
// False when directory is no directory or cannot be asked.
bool stamp_directory(const std::string& directory, directory_stamp& stamp);
// The present moment in the count of the stamps' times.
int64_t now_ns();
// The names in directory but "." and ".."; false when it cannot be read.
bool read_names(const std::string& directory, std::vector<std::string>& names);
} // namespace tb_disk_system
