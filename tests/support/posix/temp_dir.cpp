// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Makes a uniquely named folder and deletes it on destruction. mkdtemp replaces the X's inside
// pattern itself, so pattern holds the real path afterwards.
temp_dir::temp_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brimdisc-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

temp_dir::~temp_dir()
{
    std::error_code ignored;
    // A test may have taken away its own rights to the folder, which would stop the removal.
    // Errors are dropped because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}
