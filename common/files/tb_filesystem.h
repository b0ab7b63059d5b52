// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file registry: the list of sources, searched from the last added to the first, and the
// handles, one per name, alive until the registry is destroyed.
#include "files/tb_file.h"
#include "files/tb_fileloader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class tb_filesystem {
public:
    tb_filesystem();
    tb_filesystem(const tb_filesystem&) = delete;
    tb_filesystem& operator=(const tb_filesystem&) = delete;
    ~tb_filesystem();

    // The loader goes to the front: the source added last is searched first. Not owned.
    void add_loader(tb_fileloader* loader);
    void remove_loader(tb_fileloader* loader);

    // The handle for exactly this name, created on first use; never fails, reads nothing.
    tb_file* open(const std::string& name);

    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out);
    bool get_size(const std::string& name, uint32_t& size);
    bool get_path(const std::string& name, std::string& path);

    // True while any handle marked missing still cannot be sized, or, if its data failed to read,
    // still cannot be read; clears every mark once all are found. Archive series that could not
    // be opened are looked for again first.
    bool has_missing();

    // Milliseconds of a monotonic clock, for retrying damaged files; tests set their own.
    void set_clock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
    uint32_t now() const { return clock_(); }

    const std::vector<tb_fileloader*>& loaders() const { return loaders_; }

private:
    friend class tb_file;

    std::vector<tb_fileloader*> loaders_;
    std::map<std::string, std::unique_ptr<tb_file>> files_;
    bool missing_ = false;
    std::function<uint32_t()> clock_;
};
