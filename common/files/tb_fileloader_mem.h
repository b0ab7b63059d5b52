// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that live in the program's own memory (the built-in font). The loader does not own them.
#include "files/tb_fileloader.h"

#include <vector>

class tb_fileloader_mem : public tb_fileloader {
public:
    void add_file(const std::string& name, const void* data, uint32_t size);

    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override;
    bool get_size(const std::string& name, uint32_t& size) override;
    bool get_path(const std::string& name, std::string& path) override;

private:
    struct entry {
        std::string name;
        const unsigned char* data;
        uint32_t size;
    };
    const entry* find(const std::string& name) const;

    std::vector<entry> entries_;
};
