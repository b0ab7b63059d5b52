// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher: start the player, change its options, or leave. The command line only answers
// --help and --version.
#include "core/tb_command_line.h"
#include "launcher/launcher_app.h"
#include "platform/dialogs/tb_dialog.h"

namespace {

// Answers --help and --version from the usage text below, or else shows the launcher's first
// dialog and lets the dialog loop run the program.
const tb_program_usage usage = {
    "brimdisc-launcher", "[--help | --version]",
    "Shows the Brimdisc start dialog. Start runs the player and ends the launcher, Options chooses\n"
    "the colour depth, screen resolution and movie size the player starts with (stored at once in\n"
    "the option store), Exit ends the launcher. The player is the brimdisc program beside the\n"
    "launcher, else the first one on PATH, else brimdisc.exe or brimdisc in the current directory.\n"
    "\n"
    "While the option store names no disc and exactly one is not found (among the mounted discs\n"
    "and below /media, /run/media and /mnt), a set-up dialog comes first. \"Choose the disc...\"\n"
    "opens a file chooser: the disc image, or any file on the disc or in its folder, sets that\n"
    "disc up as brimdisc-tool setup does. \"Write the demo disc\" runs the brimdisc-demodisc beside\n"
    "the launcher (else on PATH) into $XDG_DATA_HOME/brimdisc/demo (~/.local/share/brimdisc/demo)\n"
    "and sets it up.\n"};

} // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    // False means the program ends here, before any loop or dialog exists; exit_code is then the
    // result.
    if (!tb_read_command_line(argc, argv, usage, exit_code))
        return exit_code;
    // Declared before the launcher, which keeps a reference to it. Locals are destroyed in reverse
    // order, so the dialogs the launcher owns go while the loop still exists.
    tb_dialog_loop loop;
    launcher_app app(loop);
    app.start();
    return loop.run();
}
