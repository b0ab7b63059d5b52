// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private temporary file (mode 0600, a unique name in the system's temporary directory, never
// the current directory; on Windows a new file in the user's own temporary folder) holding given
// bytes; removed when the object goes.
#include <string>

class tb_temp_file {
public:
    tb_temp_file() = default;
    tb_temp_file(const tb_temp_file&) = delete;
    tb_temp_file& operator=(const tb_temp_file&) = delete;
    ~tb_temp_file();

    // Creates the file with a name ending in suffix and writes bytes into it; false (and no
    // file left) when either fails.
    bool create(const std::string& bytes, const std::string& suffix);
    // The absolute path, empty before create succeeded.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
