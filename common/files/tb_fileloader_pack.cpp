// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_pack.h"

#include "platform/files/tb_disk.h"

// Finds and reads files across a numbered run of archives. The constructor opens the run through
// open_series, and retry_open repeats that only while nothing is open. Sizes and reads first ask
// archive_of which archive serves the name, then use that archive alone.
std::string tb_fileloader_pack::archive_name(const std::string& base, uint32_t number)
{
    std::string name = base;
    // The tens digit comes first: 7 gives "07" and 42 gives "42".
    name += char('0' + number / 10 % 10);
    name += char('0' + number % 10);
    return name + ".pak";
}

tb_fileloader_pack::tb_fileloader_pack(const std::string& base) : base_(base)
{
    open_series();
}

void tb_fileloader_pack::retry_open()
{
    if (archives_.empty())
        open_series();
}

void tb_fileloader_pack::open_series()
{
    tb_disk_finder finder;
    for (uint32_t i = 0; i < max_archives; ++i) {
        std::string native = tb_disk::native_path(archive_name(base_, i));
        auto archive = std::make_unique<tb_pack_archive>(native);
        std::string found;
        // The second try is for a name on disk that differs from the built one; an equal result
        // would only fail again.
        if (!archive->is_valid() && finder.find(native, found) && found != native)
            archive = std::make_unique<tb_pack_archive>(found);
        // Stopping at the gap keeps each archive's index in the vector equal to its number.
        if (!archive->is_valid())
            break;
        archives_.push_back(std::move(archive));
    }
}

tb_fileloader_pack::~tb_fileloader_pack() = default;

int tb_fileloader_pack::archive_of(const std::string& name) const
{
    // Counting down lets the highest number win: a name in archives 0 and 3 gives 3.
    for (int i = int(archives_.size()) - 1; i >= 0; --i)
        if (archives_[i]->find(name))
            return i;
    return -1;
}

bool tb_fileloader_pack::get_size(const std::string& name, uint32_t& size)
{
    size = 0;
    int number = archive_of(name);
    if (number < 0)
        return false;
    const tb_pack_archive::entry* e = archives_[number]->find(name);
    if (e->size > UINT32_MAX)
        return false;
    size = uint32_t(e->size);
    return true;
}

bool tb_fileloader_pack::read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out)
{
    out.clear();
    int number = archive_of(name);
    if (number < 0)
        return false;
    tb_pack_archive& archive = *archives_[number];
    const tb_pack_archive::entry* e = archive.find(name);
    // A damaged entry ends the read here: lower-numbered archives are not tried.
    if (e->size > UINT32_MAX || !archive.read(*e, out))
        return false;
    if (offset == 0 && length >= out.size())
        return true;
    // An offset exactly at the end is no failure and gives an empty result.
    if (offset > out.size()) {
        out.clear();
        return false;
    }
    // For a 10-byte entry, offset 4 and length 3, the erase leaves 6 bytes and the resize keeps
    // bytes 4 to 6.
    out.erase(0, offset);
    if (out.size() > length)
        out.resize(length);
    return true;
}

bool tb_fileloader_pack::get_path(const std::string&, std::string&)
{
    return false;
}
