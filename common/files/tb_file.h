// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one handle per file name. It reads through the registry's sources, keeps the last range
// it read, and can be marked missing so the engine asks for the disc.
#include <cstdint>
#include <string>

class tb_filesystem;

class tb_file {
public:
    // A range of a file that can be sized but not read (damaged data) is read again no sooner
    // than this, unless the file could not be sized in between (the disc was out).
    static constexpr uint32_t retry_interval_ms = 1000;

    tb_file(const tb_file&) = delete;
    tb_file& operator=(const tb_file&) = delete;
    ~tb_file();

    // A negative length stands for the whole file from offset; "file.Read" in log texts.
    bool Read(std::string& out, uint32_t offset, int32_t length);
    bool exists();
    void mark_missing();
    void drop_cache();
    // True once for each new failure of Read: the first after a success, or the first of another
    // kind (not found, or found but unreadable). Clients log a failed read only then.
    bool take_failure_report();

    const std::string& name() const { return name_; }
    // The registry the handle belongs to (for its sources' disk paths).
    tb_filesystem& filesystem() const { return owner_; }
    bool is_missing() const { return missing_; }
    // Valid once exists() has returned true.
    uint32_t size() const { return size_; }

private:
    friend class tb_filesystem;
    enum class failure { none, not_found, unreadable };

    tb_file(tb_filesystem& owner, const std::string& name);
    // Brings [offset, offset + count) into the window; count is the length asked for.
    bool load_window(uint32_t offset, int32_t length, uint32_t& count);
    void note_failure(failure kind);
    // For the missing-file check: the file can be sized again and, if its data failed to read
    // before, now reads too.
    bool found_again();

    tb_filesystem& owner_;
    std::string name_;
    std::string window_;
    uint32_t window_offset_ = 0;
    bool size_known_ = false;
    uint32_t size_ = 0;
    bool missing_ = false;
    failure failure_ = failure::none;
    bool failure_reported_ = false;
    // The last range that could not be read, and the clock reading then.
    uint32_t failed_at_ = 0;
    uint32_t failed_offset_ = 0;
    uint32_t failed_count_ = 0;
    // The file could not even be sized since: the next read is not held back.
    bool retry_now_ = false;
};
