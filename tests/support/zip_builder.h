// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Zip archives built byte by byte, for tests that need headers the writer would never produce
// (a wrong CRC-32, a claimed size the data does not hold, the encryption flag, odd names).
#include <cstdint>
#include <string>
#include <vector>

struct zip_entry {
    std::string name;
    std::string data;    // the bytes as they lie in the archive (raw deflate when deflated)
    uint16_t method = 0; // 0 stored, 8 deflated
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint32_t uncompressed_size = 0;
    int64_t compressed_size = -1; // the size written in the headers; -1 for data.size()
};

zip_entry stored_entry(const std::string& name, const std::string& content);
zip_entry deflated_entry(const std::string& name, const std::string& content);
// Local headers and data, then the central directory and its end record.
std::string build_zip(const std::vector<zip_entry>& entries);
// Bytes that do not repeat, so deflate cannot shrink them to nothing.
std::string pattern_bytes(size_t size, uint32_t seed);
