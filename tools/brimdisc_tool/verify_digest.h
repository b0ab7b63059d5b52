// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Size, CRC-32, MD5 and SHA-1 of a file, as disc-preservation lists give them: lowercase hex.
// zlib computes the CRC-32 and libgcrypt the two hashes.
#include <cstdint>
#include <string>

struct verify_digest {
    uint64_t size = 0;
    std::string crc32, md5, sha1;
};

// Reads the regular file at path once; false (with error) when it cannot be read.
bool digest_file(const std::string& path, verify_digest& out, std::string& error);
