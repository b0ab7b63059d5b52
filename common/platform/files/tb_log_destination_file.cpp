// SPDX-License-Identifier: GPL-3.0-or-later
// The log's destination of programs that keep log.txt (the library tb_log_to_file).
#include "core/tb_log.h"
#include "platform/files/tb_log_file.h"

#include <type_traits>

namespace {

void append_to_file(const std::string& line)
{
    // Never destroyed (all its members are plain values), so lines written at exit still find it.
    static_assert(std::is_trivially_destructible_v<tb_log_file>, "lines written at exit need the file");
    static tb_log_file file;
    file.append(line);
}

const tb_log_destination log_file = {true, append_to_file};

} // namespace

const tb_log_destination& tb_log_chosen_destination()
{
    return log_file;
}
