// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures folder read from arbitrary user-dirs.dirs text: nothing or an absolute path that
// holds no double quote.
#include "platform/system/tb_user_folders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string folder = tb_pictures_folder_in(text, "/home/user");
    if (!folder.empty() && (folder[0] != '/' || folder.find('"') != std::string::npos))
        std::abort();
    return 0;
}
