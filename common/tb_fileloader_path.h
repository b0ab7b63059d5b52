#pragma once
// A directory on disk. The prefix is joined to a name by plain concatenation, so it ends in a
// separator ("\" as the disc's registry values write it, turned into "/" when a file is opened).
#include "tb_fileloader.h"

class tb_fileloader_path : public tb_fileloader {
public:
    explicit tb_fileloader_path(const std::string& directory);
    ~tb_fileloader_path() override;

    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override;
    bool get_size(const std::string& name, uint32_t& size) override;
    bool get_path(const std::string& name, std::string& path) override;

    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
};
