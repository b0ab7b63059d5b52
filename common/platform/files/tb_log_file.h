// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log's file, "log.txt" in the working directory, or in the state folder
// ($XDG_STATE_HOME/brimdisc/, see tb_user_folders.h) while the working directory takes none or
// is the home folder (where a start from the desktop's menu leaves a program).
// Every line is appended by opening, writing and closing the file, so nothing is lost when the
// program dies. The file is cut back to the last half of its limit once it reaches the limit.
// Only a regular file of the user's own is written (see tb_regular_file.h), and the cut goes
// through the descriptor that was checked.
#include <cstdint>
#include <string>

class tb_regular_file;

// Where the last line of the program's log went (an absolute path), for a message that points
// to it; empty before the first line, or when the log has no file.
std::string tb_log_file_place();

class tb_log_file {
public:
    // Appends one whole line, its line end included; where neither place takes it, it is dropped.
    void append(const std::string& line);

private:
    enum class place { none, working_directory, state_folder };

    void size_check(tb_regular_file& file);

    // What this object believes the file holds; the count starts anew at each change of place.
    static constexpr uint32_t unknown_count = 0xffffffffu;
    place place_ = place::none;
    uint32_t running_count_ = unknown_count;
};
