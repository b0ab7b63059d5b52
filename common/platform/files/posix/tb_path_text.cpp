// SPDX-License-Identifier: GPL-3.0-or-later
// Names here are bytes, taken and given as they are.
#include "platform/files/tb_path_text.h"

std::filesystem::path tb_path_from_text(const std::string& text)
{
    return std::filesystem::path(text);
}

std::string tb_path_text(const std::filesystem::path& path)
{
    return path.string();
}
