// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian numbers appended to a byte string, as the file formats the tests build use.
#include <cstdint>
#include <string>

namespace test_bytes {

inline void put16(std::string& out, uint32_t value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace test_bytes
