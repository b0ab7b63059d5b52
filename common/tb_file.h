#pragma once
// The one handle per file name. It reads through the registry's sources, keeps the last range
// it read, and can be marked missing so the engine asks for the disc.
#include <cstdint>
#include <string>

class tb_filesystem;

class tb_file {
public:
    tb_file(const tb_file&) = delete;
    tb_file& operator=(const tb_file&) = delete;
    ~tb_file();

    // A negative length stands for the whole file from offset; "file.Read" in log texts.
    bool Read(std::string& out, uint32_t offset, int32_t length);
    bool exists();
    void mark_missing();
    void drop_cache();

    const std::string& name() const { return name_; }
    // The registry the handle belongs to (for its sources' disk paths).
    tb_filesystem& filesystem() const { return owner_; }
    bool is_missing() const { return missing_; }
    // Valid once exists() has returned true.
    uint32_t size() const { return size_; }

private:
    friend class tb_filesystem;
    tb_file(tb_filesystem& owner, const std::string& name);

    tb_filesystem& owner_;
    std::string name_;
    std::string window_;
    uint32_t window_offset_ = 0;
    bool size_known_ = false;
    uint32_t size_ = 0;
    bool missing_ = false;
};
