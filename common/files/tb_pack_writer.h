// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a .pak zip archive that the pack source reads: each entry stored or deflated, all with
// one fixed time stamp, so the same files always give the same bytes.
//
//     tb_pack_writer pack(tb_fileloader_pack::archive_name("disc/res_none/data", 0));
//     pack.add("gfx/start/config.ini", text);
//     pack.add("gfx/start/background.bmp", pixels, tb_pack_writer::method::stored);
//     bool ok = pack.finish();
//
// Give every archive at least one entry: an archive without entries is a valid zip, but the
// zip reader does not open it, and a series ends at an archive that does not open.
#include <string>
#include <vector>

class tb_pack_writer {
public:
    enum class method { stored, deflated };

    // Creates or replaces the archive at path (a disk path with "/" separators).
    explicit tb_pack_writer(const std::string& path);
    tb_pack_writer(const tb_pack_writer&) = delete;
    tb_pack_writer& operator=(const tb_pack_writer&) = delete;
    // Finishes the archive if finish() was not called.
    ~tb_pack_writer();

    bool is_valid() const { return handle_ != nullptr && !failed_; }
    // Appends one entry; names are stored as given ("/" separators, as the player asks).
    bool add(const std::string& name, const std::string& data, method how = method::deflated);
    // Writes the central directory and closes the file; false when any step failed.
    bool finish();

private:
    void* handle_ = nullptr;
    bool failed_ = false;
};

struct tb_pack_file {
    std::string name;
    std::string data;
};

// The whole archive in one call.
bool tb_write_pack(const std::string& path, const std::vector<tb_pack_file>& files,
                   tb_pack_writer::method how = tb_pack_writer::method::deflated);
