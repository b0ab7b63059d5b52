// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_terminal.h"

#include <unistd.h>

bool tb_error_output_is_terminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

// POSIX streams have no text mode: they pass bytes as they are already.
void tb_standard_streams_as_bytes() {}
