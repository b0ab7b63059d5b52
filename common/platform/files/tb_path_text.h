// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file-system path made from the program's text, and written back as text. On a system whose
// calls take UTF-16 names the text is UTF-8 (a path's own string() would use the system's code
// page there); where names are bytes, they pass as they are. Neither way fails.
#include <filesystem>
#include <string>

std::filesystem::path tb_path_from_text(const std::string& text);
std::string tb_path_text(const std::filesystem::path& path);
