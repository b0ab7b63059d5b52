// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths are UTF-8 text everywhere in the program. A file-system path made from that text, or
// written back as it, goes through these two, so that a system whose calls take UTF-16 names
// sees the same letters (a path's own string() would use the system's code page there).
#include <filesystem>
#include <string>

std::filesystem::path tb_path_from_text(const std::string& utf8);
std::string tb_path_text(const std::filesystem::path& path);
