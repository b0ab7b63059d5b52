#pragma once
// A numbered series of .pak zip archives, base + "00.pak" up to base + "99.pak"; the series
// stops at the first gap, and a higher-numbered archive overrides a lower one.
#include "tb_fileloader.h"

class tb_fileloader_pack : public tb_fileloader {
public:
    explicit tb_fileloader_pack(const std::string& base);
    ~tb_fileloader_pack() override;

    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override;
    bool get_size(const std::string& name, uint32_t& size) override;
    bool get_path(const std::string& name, std::string& path) override;

    // Number of archives opened, 0 to 100.
    uint32_t count() const;
};
