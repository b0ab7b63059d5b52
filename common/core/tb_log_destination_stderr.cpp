// SPDX-License-Identifier: GPL-3.0-or-later
// The log's destination of programs that write nothing unasked (the library
// tb_log_to_standard_error), such as the disc tool: the toolbox's log lines (a damaged archive, a
// missing file) go to standard error, and log.txt is never opened, not even for its banners.
#include "core/tb_log.h"

#include <cstdio>

namespace {

void write_to_standard_error(const std::string& line)
{
    std::fputs(line.c_str(), stderr);
}

const tb_log_destination standard_error = {false, write_to_standard_error};

} // namespace

const tb_log_destination& tb_log_chosen_destination()
{
    return standard_error;
}
