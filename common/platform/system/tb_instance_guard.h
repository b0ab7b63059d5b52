// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-instance guard in place of a system-wide named object: an exclusive lock on a file
// named after the name. The kernel drops the lock when the object or the process ends, so a
// crashed player never blocks the next one. The file lives in a directory that only the user
// controls, so no other user can take the name first: $XDG_RUNTIME_DIR when it is the user's own,
// else $XDG_CACHE_HOME/brimdisc/ (~/.cache/brimdisc/), made private when absent.
#include <string>

class tb_instance_guard {
public:
    explicit tb_instance_guard(const std::string& name);
    ~tb_instance_guard();
    tb_instance_guard(const tb_instance_guard&) = delete;
    tb_instance_guard& operator=(const tb_instance_guard&) = delete;

    // True when this object holds the name; false when another holder has it or the lock file
    // cannot be made safely.
    bool is_valid() const;
    // True when another holder has the name (rather than no place for the lock being found).
    bool is_taken() const { return taken_; }

    // The lock file's name for a guard name: "\\.\mailslot\keltavar_brimdisc" gives
    // "mailslot_keltavar_brimdisc.lock".
    static std::string lock_file_name(const std::string& name);

private:
    bool lock_in(int directory, const std::string& file);

    int fd_ = -1;
    bool taken_ = false;
};
