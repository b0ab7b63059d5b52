// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer of the run-time set-up as the start program reads it: 1 asks for a restart.

// -1 for an error (a negative result), 1 for "installed, restart needed", 0 for anything else.
inline int dxprep_exit_code(int setup_result)
{
    if (setup_result < 0)
        return -1;
    return setup_result == 1 ? 1 : 0;
}
