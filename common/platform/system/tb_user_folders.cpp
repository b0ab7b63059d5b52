// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_user_folders.h"

#include <sstream>

// A user-dirs.dirs file is the desktop's on every system that has one; only absolute POSIX paths
// count in it.
std::string tb_pictures_folder_in(const std::string& user_dirs, const std::string& home)
{
    std::istringstream in(user_dirs);
    std::string line, found;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        if (value[0] == '/' && value.find('"') == std::string::npos)
            found = value;
    }
    return found;
}
