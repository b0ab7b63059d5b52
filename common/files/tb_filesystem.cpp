// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_filesystem.h"

#include "platform/system/tb_clock.h"

#include <algorithm>

// Passes each request along the sources until one succeeds, and hands out one shared handle per
// name. Handles read back through this registry and set its missing flag, which has_missing uses
// to skip the search when nothing is marked.
tb_filesystem::tb_filesystem() : clock_(tb_clock_milliseconds) {}

tb_filesystem::~tb_filesystem()
{
    files_.clear();
}

void tb_filesystem::add_loader(tb_fileloader* loader)
{
    loaders_.insert(loaders_.begin(), loader);
}

void tb_filesystem::remove_loader(tb_fileloader* loader)
{
    std::erase(loaders_, loader);
}

tb_file* tb_filesystem::open(const std::string& name)
{
    auto found = files_.find(name);
    if (found != files_.end())
        return found->second.get();
    // The handle's constructor is private and open to this class as a friend, which
    // std::make_unique is not.
    tb_file* file = new tb_file(*this, name);
    files_.emplace(name, std::unique_ptr<tb_file>(file));
    return file;
}

bool tb_filesystem::read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out)
{
    // A source that has the file but fails to read it does not end the search; the next one is
    // tried.
    for (tb_fileloader* loader : loaders_)
        if (loader->read_range(name, offset, length, out))
            return true;
    return false;
}

bool tb_filesystem::get_size(const std::string& name, uint32_t& size)
{
    for (tb_fileloader* loader : loaders_)
        if (loader->get_size(name, size))
            return true;
    return false;
}

bool tb_filesystem::get_path(const std::string& name, std::string& path)
{
    for (tb_fileloader* loader : loaders_)
        if (loader->get_path(name, path))
            return true;
    return false;
}

bool tb_filesystem::has_missing()
{
    if (!missing_)
        return false;
    for (tb_fileloader* loader : loaders_)
        loader->retry_open();
    // The first file still absent ends the check with all marks kept, so the next call tests them
    // again.
    for (auto& [name, file] : files_)
        if (file->missing_ && !file->found_again())
            return true;
    for (auto& [name, file] : files_)
        file->missing_ = false;
    missing_ = false;
    return false;
}
