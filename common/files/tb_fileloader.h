// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source of files by relative name: a directory, a series of .pak archives, or memory.
#include <cstdint>
#include <string>

class tb_fileloader {
public:
    virtual ~tb_fileloader() = default;
    // out is emptied first; on success it holds length bytes from offset (see each source for
    // files that end early). A length of 0 only tests that the file is there.
    virtual bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) = 0;
    // size is set to 0 first, then to the file's length when it is found.
    virtual bool get_size(const std::string& name, uint32_t& size) = 0;
    // A disk path through which the platform can open the file; only directory sources answer.
    virtual bool get_path(const std::string& name, std::string& path) = 0;
    // Looks again for what the source could not open when it was made, for a disc put in after
    // the start. A source that opens its files afresh on every call has nothing to look for.
    virtual void retry_open() {}
};
