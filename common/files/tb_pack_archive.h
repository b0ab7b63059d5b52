// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open .pak zip archive with its entry names indexed once at open, so a lookup is a hash
// probe and a direct go-to instead of a walk through the central directory.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class tb_pack_archive {
public:
    struct entry {
        std::string name;  // as stored, up to its first NUL byte
        uint64_t size = 0; // uncompressed size as the central directory claims it
        uint64_t directory_offset = 0;
        uint64_t number = 0; // position in the central directory
        bool encrypted = false;
    };

    // native is a disk path with "/" separators; only a regular file opens (never a pipe, which
    // would wait for a writer).
    explicit tb_pack_archive(const std::string& native);
    tb_pack_archive(const tb_pack_archive&) = delete;
    tb_pack_archive& operator=(const tb_pack_archive&) = delete;
    ~tb_pack_archive();

    bool is_valid() const { return handle_ != nullptr; }
    // The first entry in directory order whose name folds like name (A to Z only), or null.
    const entry* find(const std::string& name) const;
    // Makes e the reader's current entry, straight from the index.
    bool select(const entry& e);
    // The whole entry; fails on a short read, an encrypted entry or a CRC-32 mismatch. The
    // buffer grows with the data that arrives, never to a size the headers merely claim.
    bool read(const entry& e, std::string& out);
    // Why the last read failed: all its bytes came but their CRC-32 differs from the entry's, or
    // they could not be read at all.
    enum class failure { none, unreadable, crc_mismatch };
    failure last_failure() const { return last_failure_; }
    // Every entry in directory order, duplicates included.
    const std::vector<entry>& entries() const { return entries_; }

private:
    void index();

    void* handle_ = nullptr;
    std::vector<entry> entries_;
    std::unordered_map<std::string, size_t> by_name_;
    failure last_failure_ = failure::none;
};
