// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time installer step: sets up the multimedia run time the player needs and answers
// through its exit code. No window and no messages of its own; the command line only answers
// --help and --version.
#include "core/tb_command_line.h"
#include "dxprep/dxprep_result.h"
#include "platform/system/tb_system.h"

namespace {

const tb_program_usage usage = {
    "brimdisc-dxprep", "[--help | --version]",
    "The run-time installer step that cdstart runs from the disc. It checks that the multimedia\n"
    "libraries the player needs (SDL2 and FFmpeg) can be loaded, naming any that cannot on\n"
    "standard error, and answers through its exit code: 0 when they can, 255 (-1) when one cannot,\n"
    "2 for a wrong command line.\n"};

} // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    if (!tb_read_command_line(argc, argv, usage, exit_code))
        return exit_code;
    return dxprep_exit_code(tb_setup_multimedia_runtime());
}
