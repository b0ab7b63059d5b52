// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A directory on disk. The prefix is joined to a name by plain concatenation, so it ends in a
// separator ("\" as the disc's registry values write it, turned into "/" when a file is opened).
// A name not found as written is looked up again without regard to letter case.
#include "files/tb_fileloader.h"
#include "platform/files/tb_disk.h"

class tb_fileloader_path : public tb_fileloader {
public:
    explicit tb_fileloader_path(const std::string& directory);
    ~tb_fileloader_path() override;

    // Fails when the range runs past the end of the file.
    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override;
    bool get_size(const std::string& name, uint32_t& size) override;
    // The absolute path of the file that really exists, at most 259 characters.
    bool get_path(const std::string& name, std::string& path) override;

    const std::string& directory() const { return directory_; }
    // Every file below the directory, relative names with "/", sorted; for the disc tool.
    bool list(std::vector<std::string>& names) const;
    const tb_disk_finder& finder() const { return finder_; }

private:
    // Opens directory + name; native becomes the disk path that was opened, in the letter
    // case found on disk.
    bool open(const std::string& name, tb_disk_file& file, std::string& native);

    std::string directory_;
    tb_disk_finder finder_;
};
