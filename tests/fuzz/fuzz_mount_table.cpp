// SPDX-License-Identifier: GPL-3.0-or-later
// A mount table given as text: every line that does not fit the format is skipped, and what is
// taken is an absolute mount point of a disc file system.
#include "platform/files/tb_disc_locator.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& mount : tb_disc_locator::disc_mounts(text))
        if (mount.empty() || mount[0] != '/' || mount.size() > text.size())
            std::abort();
    return 0;
}
