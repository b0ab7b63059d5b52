// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What tells one state of a regular file from another without reading it: the file itself (its
// volume and number there), its size and its change times. A file replaced or written since has
// another identity.
#include <cstdint>
#include <string>

struct tb_file_identity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;

    bool operator==(const tb_file_identity&) const = default;

    // The identity of the regular file at path (links followed); false when path names nothing
    // or something else.
    static bool of_regular_file(const std::string& path, tb_file_identity& out);
};
