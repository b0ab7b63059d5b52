#pragma once
// The single-instance guard in place of a system-wide named object: an exclusive lock on a file
// named after the name. The kernel drops the lock when the object or the process ends, so a
// crashed player never blocks the next one.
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

    // The lock file's name for a guard name: "\\.\mailslot\keltavar_brimdisc" gives
    // "mailslot_keltavar_brimdisc.lock".
    static std::string lock_file_name(const std::string& name);

private:
    int fd_ = -1;
};
