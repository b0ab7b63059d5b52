// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_path.h"

namespace {
// The platform's path buffers hold 260 characters with the terminating NUL.
constexpr size_t path_capacity = 260;
} // namespace

// Reads files below one directory, opening them afresh on each call and holding no handle between
// calls. Reads, sizes and paths all go through open, which tries the name as written and then the
// finder's match, and reports the path that worked.
tb_fileloader_path::tb_fileloader_path(const std::string& directory) : directory_(directory) {}

tb_fileloader_path::~tb_fileloader_path() = default;

bool tb_fileloader_path::open(const std::string& name, tb_disk_file& file, std::string& native)
{
    native = tb_disk::native_path(directory_ + name);
    if (file.open(native))
        return true;
    std::string found;
    // A match equal to the path already tried is not opened a second time.
    if (!finder_.find(native, found) || found == native || !file.open(found))
        return false;
    native = found;
    return true;
}

bool tb_fileloader_path::read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out)
{
    out.clear();
    tb_disk_file file;
    std::string native;
    if (!open(name, file, native))
        return false;
    if (length == 0)
        return true;
    uint64_t size = 0;
    // The 64-bit sum cannot wrap, and checking it before the buffer is made keeps a huge length
    // from allocating more than the file holds.
    if (!file.size(size) || uint64_t(offset) + length > size)
        return false;
    // The bytes go to a local buffer first, so a failed read leaves out empty.
    std::string bytes(length, '\0');
    if (!file.read_at(offset, length, bytes.data()))
        return false;
    out = std::move(bytes);
    return true;
}

bool tb_fileloader_path::get_size(const std::string& name, uint32_t& size)
{
    size = 0;
    tb_disk_file file;
    std::string native;
    uint64_t bytes = 0;
    if (!open(name, file, native) || !file.size(bytes) || bytes > UINT32_MAX)
        return false;
    size = uint32_t(bytes);
    return true;
}

bool tb_fileloader_path::get_path(const std::string& name, std::string& path)
{
    tb_disk_file file;
    std::string native;
    uint64_t bytes = 0;
    // A file too big for get_size gets no path either, so both calls accept the same files.
    if (!open(name, file, native) || !file.size(bytes) || bytes > UINT32_MAX)
        return false;
    return tb_disk::absolute_path(native, path, path_capacity);
}

bool tb_fileloader_path::list(std::vector<std::string>& names) const
{
    return tb_disk::list_files(tb_disk::native_path(directory_), names);
}
