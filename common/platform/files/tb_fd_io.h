// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole reads and writes on an open file descriptor: interrupted and short transfers are taken
// up again until every byte is through or the file ends or fails.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tb_fd_io {
// Every byte of data; false on an error.
bool write_all(int fd, const char* data, size_t size);
inline bool write_all(int fd, const std::string& bytes)
{
    return write_all(fd, bytes.data(), bytes.size());
}
// Exactly length bytes from offset into out; false when the file ends first or on an error.
bool read_exact_at(int fd, uint64_t offset, size_t length, char* out);
} // namespace tb_fd_io
