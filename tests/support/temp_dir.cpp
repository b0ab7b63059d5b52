// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// The tests' names are UTF-8 on every system.
std::filesystem::path utf8_path(const std::string& name)
{
    // Going through u8string makes the path read the bytes as UTF-8; on Windows a plain string
    // would be taken in the system's code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}
} // namespace

// Only joins the names; nothing is created or checked.
std::string temp_dir::file(const std::string& name) const
{
    return path_ + "/" + name;
}

void temp_dir::write(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path p = utf8_path(file(name));
    // A name such as "data/a.bmp" needs its folder first, since ofstream does not create one.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string temp_dir::read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string, just like an empty file. Binary mode
    // keeps line ends as they are.
    std::ifstream in(utf8_path(file(name)), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
