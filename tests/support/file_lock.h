// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lock on a file that several test processes share: held from construction to destruction,
// waited for while another process holds it.
#include <string>

class file_lock {
public:
    explicit file_lock(const std::string& path);
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    // False when the lock could not be taken.
    bool is_valid() const { return held_; }

private:
    bool held_ = false;
    long long descriptor_ = -1; // the file's descriptor, or its handle on Windows
};
