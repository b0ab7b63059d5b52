// SPDX-License-Identifier: GPL-3.0-or-later
// brimdisc: the player. Everything it shows comes from the option store; the command line
// answers --help and --version, may choose how this run shows its picture, and --disc names a
// disc for one run.
#include "core/tb_command_line.h"
#include "core/tb_log.h"
#include "interface/tb_interface_windows.h"
#include "platform/files/tb_disc_locator.h"
#include "platform/tb_platform_options.h"
#include "player/tbd_application.h"
#include "player/tbd_engine.h"
#include "player/tbd_view_options.h"
#include "screens/screen_tree.h"

#include <string>
#include <vector>

namespace {

// The name given first is also the one take_disc_option passes on with its errors. The text
// describes behaviour that lives elsewhere, such as keys, defaults and exit codes, so it has to
// change along with that.
const tb_program_usage usage = {
    "brimdisc",
    "[--disc PATH] [--windowed | --fullscreen] [--scale MODE]\n"
    "                [--filter MODE] [--display N] | --help | --version",
    "Plays the Brimdisc disc full screen: the intro movie, the main menu and every screen it leads\n"
    "to. The disc's data directories and the options chosen in the launcher are read from the\n"
    "option store (the file BRIMDISC_REGISTRY names, else $XDG_CONFIG_HOME/keltavar/brimdisc.reg);\n"
    "the log goes to log.txt in the current directory, or to $XDG_STATE_HOME/brimdisc/log.txt\n"
    "(~/.local/state/brimdisc/log.txt) where the current directory takes none. Only one player\n"
    "runs at a time.\n"
    "\n"
    "--disc PATH plays the disc at PATH (its root directory, or a disc image: .iso, or .cue with\n"
    "its .bin) for this run, leaving the option store as it is. Without it, when the store names\n"
    "no disc, or one that is not there, the player looks for the disc among the mounted discs\n"
    "and below /media, /run/media and /mnt, and plays it when exactly one is found.\n"
    "\n"
    "Keys: Alt+Enter and F11 switch between full screen and a window, F9 to the next scaling,\n"
    "F8 to the next filter (each choice is kept for the next start, full screen or window for\n"
    "each display too); F12 and Print save the picture as a PNG file in\n"
    "$XDG_PICTURES_DIR/Brimdisc/ (~/Pictures/Brimdisc/); F7 outlines every place a click reaches\n"
    "(kept for the next start too).\n"
    "\n"
    "Without a mouse: the arrows move the focus to the nearest place in their direction (it stays\n"
    "at the last one), Tab and Shift+Tab to the next and previous place (wrapping round), Return,\n"
    "keypad Enter and Space click it (or skip a movie), Backspace and Escape press the screen's\n"
    "escape button. A game pad: left stick the pointer (up to 600 pixels a second), D-pad as the\n"
    "arrows, A clicks, B escapes, Start/Back as Tab/Shift+Tab, shoulder buttons scroll the menu,\n"
    "X then Y the exit screen's hidden letters. A finger: a tap clicks, a drag scrolls the menu.\n"
    "\n"
    "view options, for this run:\n"
    "  --windowed   in a window\n"
    "  --fullscreen full screen\n"
    "  --scale aspect|integer|stretch\n"
    "               how the picture fills the screen: as large as its shape allows\n"
    "               (the default), its largest whole multiple inside a black border,\n"
    "               or all of it\n"
    "  --filter linear|nearest|sharp\n"
    "               when the picture is scaled: smooth pixels (the default), sharp\n"
    "               ones of unequal sizes, or sharp ones of equal sizes with blended\n"
    "               edges\n"
    "  --display N  full screen on display N (0 the first); else on the pointer's\n"
    "               display\n"
    "\n"
    "Exit codes: 0 after a run, 1 when the player did not start (another one runs, or no display\n"
    "could be used), 2 for a wrong command line.\n"};

// Takes "--disc PATH" or "--disc=PATH" out of args into disc; false with the exit code when
// the line is wrong or PATH is no disc.
bool take_disc_option(std::vector<char*>& args, std::string& disc, int& exit_code)
{
    const std::string option = "--disc";
    // Starts at 1 because args[0] is the program's name. Only the first --disc is taken; a second
    // one stays in args for the later readers.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string word = args[i];
        // Words after the end-of-options marker are not options, so a --disc there is left alone.
        if (word == tb_end_of_options)
            break;
        // rfind with position 0 tests only the beginning of the word: "--disc=/d" passes, while
        // "--discs" is skipped.
        if (word != option && word.rfind(option + "=", 0) != 0)
            continue;
        // In the joined form the path starts after the equals sign: for "--disc=/d" substr(7)
        // gives "/d".
        const bool joined = word != option;
        if (joined)
            disc = word.substr(option.size() + 1);
        else if (i + 1 < args.size())
            disc = args[i + 1];
        // An empty path is no disc either: taken as none, it would play the store's disc.
        if (disc.empty()) {
            // Reached by "--disc=", by an empty next argument, and by --disc as the last word,
            // where disc keeps the empty value the caller gave it.
            exit_code = tb_usage_error(usage.name, "--disc takes the path of a disc");
            return false;
        }
        // Removes one word for the joined form and two for the separate one, so {brimdisc, --disc,
        // /d, --windowed} becomes {brimdisc, --windowed}. The second word is sure to exist, as a
        // missing path has returned above. The loop must end here, since the erase shifts the
        // words behind i.
        args.erase(args.begin() + long(i), args.begin() + long(i) + (joined ? 1 : 2));
        break;
    }
    // An empty disc here means that the option was not given, which is no error. A named disc is
    // tested now, so that a wrong path ends the run before the log or the player starts.
    if (!disc.empty() && !tb_disc_locator::is_disc(disc)) {
        exit_code = tb_usage_error(usage.name, "--disc " + disc + ": not a Brimdisc disc (it holds no lang_none)");
        return false;
    }
    return true;
}

} // namespace

// The command line is read in three passes, each of which can end the program with its own exit
// code. As --disc comes first, a wrong path is reported even when --help follows it.
int main(int argc, char** argv)
{
    int exit_code = 0;
    // Copies the pointers, not the strings, so erasing words leaves argv as it was. The null
    // pointer that ends argv is not copied; readers must go by the count.
    std::vector<char*> args(argv, argv + argc);
    tbd_disc_request request{{}, true, tb_disc_places::from_environment()};
    if (!take_disc_option(args, request.disc, exit_code))
        return exit_code;
    // The view options are written into this object, which then goes to the interface factory, so
    // they have to be read before the player is started.
    tb_platform_options platform;
    if (!tbd_take_view_options(args, platform.window.view, exit_code))
        return exit_code;
    // Sees what is left after --disc was taken out, so the count and data must come from args, not
    // from argc and argv.
    if (!tb_read_command_line(int(args.size()), args.data(), usage, exit_code))
        return exit_code;
    // Comes after the command line is accepted, so a run that ends above does not start the log.
    log_start();
    return tbd_player_main(platform_interface_factory(platform), build_screen_tree, request);
}
