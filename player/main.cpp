// brimdisc: the player. Everything it shows comes from the option store; the command line only
// answers --help and --version.
#include "screen_tree.h"
#include "tb_command_line.h"
#include "tb_interface_windows.h"
#include "tb_log.h"
#include "tbd_application.h"
#include "tbd_engine.h"

namespace {

// Reads the command line, starts the log and puts the interface factory and the screen builder in
// place, then leaves the whole run to tbd_player_main and returns its result as the exit code.
const tb_program_usage usage = {
    "brimdisc", "[--help | --version]",
    "Plays the Brimdisc disc full screen: the intro movie, the main menu and every screen it leads\n"
    "to. The disc's data directories and the options chosen in the launcher are read from the\n"
    "option store (the file BRIMDISC_REGISTRY names, else $XDG_CONFIG_HOME/keltavar/brimdisc.reg);\n"
    "the log goes to log.txt in the current directory, or to $XDG_STATE_HOME/brimdisc/log.txt\n"
    "(~/.local/state/brimdisc/log.txt) where the current directory takes none. Only one player\n"
    "runs at a time.\n"
    "\n"
    "Exit codes: 0 after a run, 1 when the player did not start (another one runs, or no display\n"
    "could be used), 2 for a wrong command line.\n"};

} // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    // Help, version and a wrong command line end here, before the log is started.
    if (!tb_read_command_line(argc, argv, usage, exit_code))
        return exit_code;
    // Comes before tbd_player_main, which already logs when it finds another player running.
    log_start();
    tbd_engine::interface_factory = create_platform_interface;
    tbd_application::screen_builder = build_screen_tree;
    return tbd_player_main();
}
