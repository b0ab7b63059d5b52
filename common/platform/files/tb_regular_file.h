// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An open regular file. Opening never blocks and refuses anything else a name can stand for (a
// FIFO, a device such as /dev/zero, a directory), so a file planted in place of a log or a store
// can neither stall the program nor feed it without end. A file opened to be written is, besides,
// the running user's own: where another user can put something at the name (a link to a file of
// ours elsewhere, a file of theirs, a second name of one of ours), the program writes nothing
// through it, and it changes the file only through the descriptor it checked, never by name.
#include <cstdint>
#include <string>

class tb_regular_file {
public:
    // read follows links. append opens for reading and appending, without following a link, and
    // takes only a file of the running user's with no other name (one link); it creates a
    // missing file with the given permissions (less the umask). create_new makes a new file for
    // writing and takes nothing that has the name already.
    enum class mode { read, append, create_new };

    tb_regular_file(const std::string& path, mode how, unsigned permissions = 0666);
    ~tb_regular_file();
    tb_regular_file(const tb_regular_file&) = delete;
    tb_regular_file& operator=(const tb_regular_file&) = delete;

    // True when the file is open and is a regular file (for append: the user's own, with one name).
    bool is_valid() const { return fd_ >= 0; }
    // True when opening failed only because nothing has the name.
    bool is_missing() const { return missing_; }
    // True when the name is there but is no regular file (for append also: a link).
    bool is_not_regular() const { return not_regular_; }
    // True when create_new found something with the name.
    bool is_taken() const { return taken_; }
    // Why opening failed, in the system's words; empty when it did not.
    const std::string& failure() const { return failure_; }

    // The size when it was opened; current_size() asks again.
    uint64_t size() const { return size_; }
    uint64_t current_size() const;
    unsigned permissions() const { return permissions_; }

    // Up to count bytes from offset on (fewer only at the end of the file).
    bool read_at(uint64_t offset, size_t count, std::string& out) const;
    // The whole file, when it holds at most limit bytes.
    bool read_all(size_t limit, std::string& out) const;
    bool write(const std::string& bytes);
    // The file's whole content becomes bytes.
    bool replace(const std::string& bytes);

private:
    int fd_ = -1;
    bool missing_ = false;
    bool not_regular_ = false;
    bool taken_ = false;
    std::string failure_;
    uint64_t size_ = 0;
    unsigned permissions_ = 0;
};
