// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_mem.h"

// Serves files straight from the callers' memory: add_file records a pointer and size without
// copying, and reads copy out of that block, so it must outlive the reads.
void tb_fileloader_mem::add_file(const std::string& name, const void* data, uint32_t size)
{
    entries_.push_back({name, static_cast<const unsigned char*>(data), size});
}

const tb_fileloader_mem::entry* tb_fileloader_mem::find(const std::string& name) const
{
    // With duplicate names the one added first wins.
    for (const entry& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool tb_fileloader_mem::read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out)
{
    out.clear();
    const entry* e = find(name);
    if (!e)
        return false;
    if (length == 0)
        return true;
    // Subtracting avoids a sum that could overflow: with size 10, offset 8 and length 3, 3 is more
    // than the 2 bytes left.
    if (offset > e->size || length > e->size - offset)
        return false;
    out.assign(reinterpret_cast<const char*>(e->data) + offset, length);
    return true;
}

bool tb_fileloader_mem::get_size(const std::string& name, uint32_t& size)
{
    size = 0;
    const entry* e = find(name);
    if (!e)
        return false;
    size = e->size;
    return true;
}

bool tb_fileloader_mem::get_path(const std::string&, std::string&)
{
    return false;
}
