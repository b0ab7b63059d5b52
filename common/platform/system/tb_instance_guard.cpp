// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_instance_guard.h"

#include <algorithm>

namespace {

// Well below the file systems' 255-byte limit on one name.
const size_t max_name_length = 200;

bool is_name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string tb_instance_guard::lock_file_name(const std::string& name)
{
    // Every run of other characters (backslashes, dots, underscores) becomes one "_", and none
    // leads or trails, so the result is a plain file name in the directory.
    std::string file;
    bool pending_separator = false;
    for (char c : name) {
        if (!is_name_character(c)) {
            pending_separator = !file.empty();
            continue;
        }
        if (pending_separator)
            file += '_';
        pending_separator = false;
        file += c;
    }
    if (file.empty())
        file = "instance";
    file.resize(std::min<size_t>(file.size(), max_name_length));
    return file + ".lock";
}
