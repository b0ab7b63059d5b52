// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-instance guard: a system-wide named object that a second holder cannot take while
// the first one has it. The system drops it when the object or the process ends, so a crashed
// player never blocks the next one.
// On Windows it is the mailslot of the name ("\\.\mailslot\keltavar_brimdisc"; a name without
// that prefix gets it).
// Elsewhere it is an exclusive lock on a file named after the name. The file lives in a directory
// that only the user controls, so no other user can take the name first: $XDG_RUNTIME_DIR when it
// is the user's own, else $XDG_CACHE_HOME/brimdisc/ (~/.cache/brimdisc/), made private when absent.
#include <cstdint>
#include <string>

class tb_instance_guard {
public:
    explicit tb_instance_guard(const std::string& name);
    ~tb_instance_guard();
    tb_instance_guard(const tb_instance_guard&) = delete;
    tb_instance_guard& operator=(const tb_instance_guard&) = delete;

    // True when this object holds the name; false when another holder has it or the lock file
    // (the mailslot) cannot be made safely.
    bool is_valid() const;
    // True when another holder has the name (rather than no place for the lock being found).
    bool is_taken() const { return taken_; }

    // The lock file's name for a guard name: "\\.\mailslot\keltavar_brimdisc" gives
    // "mailslot_keltavar_brimdisc.lock".
    static std::string lock_file_name(const std::string& name);

private:
    bool lock_in(int directory, const std::string& file);

    // The lock file's descriptor, or on Windows the mailslot's handle; -1 when none is held.
    std::intptr_t held_ = -1;
    bool taken_ = false;
};
