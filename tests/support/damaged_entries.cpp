// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/damaged_entries.h"

// Builds four entries from the same name and content, each with one field changed after the
// builder has filled it in, so that a test meets one kind of damage at a time.
std::vector<damaged_entry> damaged_entries(const std::string& name, const std::string& content)
{
    std::vector<damaged_entry> all;
    zip_entry crc = deflated_entry(name, content);
    // XOR with a nonzero constant gives a different checksum whatever the content.
    crc.crc ^= 0x5A5A5A5A;
    all.push_back({"bad_crc", crc});
    zip_entry method = stored_entry(name, content);
    method.method = 99;
    all.push_back({"unknown_method", method});
    zip_entry huge = deflated_entry(name, content);
    huge.uncompressed_size = 1u << 30;
    all.push_back({"gigabyte_claim", huge});
    zip_entry encrypted = stored_entry(name, content);
    encrypted.flags = 1;
    all.push_back({"encrypted", encrypted});
    return all;
}
