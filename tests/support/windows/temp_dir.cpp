// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/temp_dir.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace {
// The folder's name as the tests write paths: "/" between the parts, as Windows takes them too.
std::string forward_slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
} // namespace

// CreateDirectoryW fails on a name that exists, so a new name is tried until one is new.
temp_dir::temp_dir()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("brimdisc-test-" + std::to_string(random()));
        if (CreateDirectoryW(candidate.wstring().c_str(), nullptr)) {
            path_ = forward_slashes(tb_narrow(candidate.wstring()));
            return;
        }
    }
    throw std::runtime_error("no new temporary directory");
}

temp_dir::~temp_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(tb_wide(path_)), ignored);
}
