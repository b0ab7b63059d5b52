// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole reads and writes on an open file descriptor: interrupted and short transfers are taken
// up again until every byte is through or the file ends or fails. Besides, the descriptor of a
// regular file opened for reading, for readers that keep one.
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
// Up to length bytes from offset into out: the count read, 0 at the end or on an error.
size_t read_some_at(int fd, uint64_t offset, size_t length, char* out);

// The file at path opened for reading when it is a regular file (links followed), its size in
// size; else -1. Opening does not wait, so a pipe in place of the file cannot stall the program.
int open_regular(const std::string& path, uint64_t& size);
void close(int fd);
} // namespace tb_fd_io
