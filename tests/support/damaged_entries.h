// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways a .pak entry can be there, with its size, and still not be readable.
#include "tests/support/zip_builder.h"

#include <ostream>
#include <string>
#include <vector>

struct damaged_entry {
    const char* what;
    zip_entry entry;
};

inline void PrintTo(const damaged_entry& e, std::ostream* out)
{
    *out << e.what;
}

// The entry name with content, damaged four ways: a wrong CRC-32, a compression method no reader
// knows, a size claim of 1 GB, and the encryption flag.
std::vector<damaged_entry> damaged_entries(const std::string& name, const std::string& content);
