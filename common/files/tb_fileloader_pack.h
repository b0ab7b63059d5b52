// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A numbered series of .pak zip archives, base + "00.pak" up to base + "99.pak"; the series
// stops at the first gap, and a higher-numbered archive overrides a lower one. Entry names are
// compared with the letters A to Z folded; "/" and "\" stay different.
#include "files/tb_fileloader.h"
#include "files/tb_pack_archive.h"

#include <memory>
#include <vector>

class tb_fileloader_pack : public tb_fileloader {
public:
    static constexpr uint32_t max_archives = 100;
    // base + the two digits of number + ".pak"
    static std::string archive_name(const std::string& base, uint32_t number);

    explicit tb_fileloader_pack(const std::string& base);
    ~tb_fileloader_pack() override;

    // The bytes from offset up to offset + length or the end of the entry, whichever is first;
    // the whole entry is inflated and checked on every call.
    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override;
    bool get_size(const std::string& name, uint32_t& size) override;
    bool get_path(const std::string& name, std::string& path) override;
    // A series of which no archive could be opened is looked for again.
    void retry_open() override;

    // Number of archives opened, 0 to 100.
    uint32_t count() const { return uint32_t(archives_.size()); }
    const std::string& base() const { return base_; }
    // The number of the archive that serves name, or -1.
    int archive_of(const std::string& name) const;
    const tb_pack_archive& archive(uint32_t number) const { return *archives_[number]; }

private:
    void open_series();

    std::string base_;
    std::vector<std::unique_ptr<tb_pack_archive>> archives_;
};
