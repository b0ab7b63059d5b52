// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_path_text.h"

// Each byte becomes one char8_t, so the path constructor reads the text as UTF-8 and not in the
// locale's encoding.
std::filesystem::path tb_path_from_text(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string tb_path_text(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
