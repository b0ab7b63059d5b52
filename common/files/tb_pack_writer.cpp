// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_pack_writer.h"

#include <algorithm>
#include <minizip/zip.h>

namespace {
// Builds a zip archive through minizip, one entry at a time from memory. The constructor opens the
// archive, add() writes entries and finish() closes it. A failure inside add() stays in failed_,
// so later entries are refused and finish() reports false even when the close itself works.
constexpr size_t write_chunk = 1 << 20;
// Names are stored with a 16-bit length.
constexpr size_t max_name = 65535;
// Sizes from 4 GB up need the 64-bit extension.
constexpr uint64_t zip64_limit = 0xffffffffu;

zip_fileinfo fixed_info()
{
    // The zeroed dosDate makes minizip take the date from tmz_date, whose months count from 0: 1
    // January 2001.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2001;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    return info;
}
} // namespace

tb_pack_writer::tb_pack_writer(const std::string& path)
{
    handle_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
}

tb_pack_writer::~tb_pack_writer()
{
    if (handle_)
        finish();
}

bool tb_pack_writer::add(const std::string& name, const std::string& data, method how)
{
    // minizip takes the name as a C string, so an embedded NUL would cut it short.
    if (!is_valid() || name.empty() || name.size() > max_name || name.find('\0') != std::string::npos) {
        failed_ = true;
        return false;
    }
    zip_fileinfo info = fixed_info();
    int zip64 = data.size() >= zip64_limit ? 1 : 0;
    int level = how == method::deflated ? Z_DEFAULT_COMPRESSION : 0;
    int compression = how == method::deflated ? Z_DEFLATED : 0;
    if (zipOpenNewFileInZip64(handle_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, compression, level,
                              zip64) != ZIP_OK) {
        failed_ = true;
        return false;
    }
    // Empty data skips the loop and still gives an entry; 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    for (size_t done = 0; done < data.size() && !failed_;) {
        size_t part = std::min(write_chunk, data.size() - done);
        failed_ = zipWriteInFileInZip(handle_, data.data() + done, unsigned(part)) != ZIP_OK;
        done += part;
    }
    if (zipCloseFileInZip(handle_) != ZIP_OK)
        failed_ = true;
    return !failed_;
}

bool tb_pack_writer::finish()
{
    if (!handle_)
        return false;
    bool closed = zipClose(handle_, nullptr) == ZIP_OK;
    // Cleared even when closing fails, so that the destructor does not close the handle twice.
    handle_ = nullptr;
    return closed && !failed_;
}

bool tb_write_pack(const std::string& path, const std::vector<tb_pack_file>& files, tb_pack_writer::method how)
{
    tb_pack_writer writer(path);
    for (const tb_pack_file& file : files)
        if (!writer.add(file.name, file.data, how))
            return false;
    return writer.finish();
}
