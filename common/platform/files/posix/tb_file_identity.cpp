// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_file_identity.h"

#include <sys/stat.h>

namespace {
int64_t to_ns(const timespec& t)
{
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
} // namespace

// Follows links to their target; on false, out is left untouched.
bool tb_file_identity::of_regular_file(const std::string& path, tb_file_identity& out)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The change time moves even when a rewrite keeps the size and puts the modification time
    // back.
    out = {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), to_ns(st.st_mtim), to_ns(st.st_ctim)};
    return true;
}
