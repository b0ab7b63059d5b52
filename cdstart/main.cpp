// SPDX-License-Identifier: GPL-3.0-or-later
// The disc's start program. No window of its own; the command line only answers --help and
// --version, and anything else on it stops the program before any installer runs.
#include "cdstart/cdstart.h"
#include "core/tb_command_line.h"

namespace {

const tb_program_usage usage = {
    "brimdisc-cdstart", "[--help | --version]",
    "The first program run from the root of the Brimdisc disc. When the option store holds the\n"
    "installation directory (\"startdir\"), it starts the launcher there, else the one beside\n"
    "cdstart or on PATH, and says on standard error when there is none. Otherwise it runs the\n"
    "disc's setup\\setup.exe and the run-time installers the system needs, all from the current\n"
    "directory, says when the installation is complete and asks for a restart when an installer\n"
    "wants one. Where setup\\setup.exe cannot run here (a Windows program, or missing), it sets the\n"
    "disc in the current directory up itself: its data directories and, as \"startdir\", the\n"
    "directory of the launcher beside cdstart or on PATH, in the option store only.\n"
    "BRIMDISC_WINDOWS_VERSION gives the system to install for, BRIMDISC_REBOOT_COMMAND the\n"
    "command that restarts the machine. The exit code is 0, 1 when that set-up failed (it says\n"
    "why, and nothing else is installed), or 2 for a wrong command line.\n"};

} // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    if (!tb_read_command_line(argc, argv, usage, exit_code))
        return exit_code;
    return run_cdstart();
}
