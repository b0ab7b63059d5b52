// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_command_line.h"
#include "tools/brimdisc_tool/tool_command.h"
#include "tools/brimdisc_tool/tool_sources.h"

#include <cstdio>

// Keeps one table from which both the dispatch in main() and the help texts are made, so a command
// is described and run from the same row. A name typed by the user goes through
// find_tool_command(), and the row found supplies either the function to run or the text for
// tool_help(). Failures on the way end in tool_fail(), which prints the message and hands back the
// exit code for the caller to return.
const std::vector<tool_command>& tool_commands()
{
    // Built on the first call and kept until the program ends, so pointers to rows stay valid.
    // Rows follow the field order of tool_command: name, synopsis, summary, details, run. Their
    // order here is also the order of the command list in the general help.
    static const std::vector<tool_command> commands = {
        {"list", "[SOURCES] [--all]", "list every name the sources serve, with its size and source",
         "Names are sorted; each line is NAME, size in bytes and the source that serves it, separated\n"
         "by tabs, the source being the first in the player's search order that has the name. With\n"
         "--all, copies hidden by an earlier source follow, marked \"hidden\".\n",
         run_list},
        {"cat", "NAME [SOURCES]", "write a file, as the player reads it, to standard output", "", run_cat},
        {"decode-image", "FILE OUT.ppm [SOURCES]", "decode a picture with the player's decoder into a PPM file",
         "The decoder follows FILE's extension as the player's does (.bmp, .ppm, .jpg and .jpeg, in any\n"
         "letter case). Without sources FILE is a path on disk; with sources it is a name in them.\n",
         run_decode_image},
        {"decode-sound", "FILE OUT.wav [SOURCES]", "decode a WAVE sound as the player does into a PCM WAVE file",
         "Compressed sounds are converted to 16-bit PCM as for the player's sound buffers. Without\n"
         "sources FILE is a path on disk; with sources it is a name in them.\n",
         run_decode_sound},
        {"pack", "DIRECTORY BASE [--number N] [--store]", "build the numbered archive BASE + NN.pak from a directory",
         "Every regular file below DIRECTORY becomes an entry named by its path relative to DIRECTORY,\n"
         "with \"/\" separators. N is 0 to 99 (default 0); --store keeps the entries uncompressed\n"
         "instead of deflating them. The archive is read back and checked once written.\n",
         run_pack},
        {"setup",
         "[DISC] [--language english|german] [--startdir DIR]\n"
         "                           [--resolution 640|1024] [--colordepth 16|24]\n"
         "                           [--moviesize 1|2]",
         "set a disc up for the player in the option store",
         "Writes what the disc's set-up program wrote on Windows: \"data_lang_none\", \"data_lang_specific\"\n"
         "(the English set unless --language german) and \"data_movie\" as absolute prefixes of DISC's\n"
         "lang_none/, lang_<language>/ and movies/, each ending in \"/\", and \"startdir\", the\n"
         "installation directory (DIR, by default DISC, or the directory holding it when DISC is an\n"
         "image). DISC is the disc's root directory or a disc image (.iso, or .cue with its .bin).\n"
         "Without DISC the disc is looked for among the iso9660 and udf mounts and below /media,\n"
         "/run/media and /mnt; it is set up when exactly one is found. The launcher's options\n"
         "\"option_resolution\", \"option_colordepth\" and \"option_moviesize\" are written only when\n"
         "given. The store is the file BRIMDISC_REGISTRY names, else the user's own (see the\n"
         "README). The launcher's \"Choose the disc...\" does the same set-up.\n",
         run_setup},
        {"verify", "[DISC] [--dat FILE] [--report FILE]", "check that every file of a disc reads and decodes",
         "DISC is as for setup (a directory, a mounted disc, an .iso, a .cue with its .bin); without it,\n"
         "the disc the option store names. Every file of every variant (each language set present,\n"
         "both resolutions, both movie sizes) is read through the player's sources: every archive\n"
         "member with its CRC-32 checked, every picture and sound decoded, every movie decoded to its\n"
         "end, every config.ini's file names looked up. Files are checked in parallel on all the\n"
         "processors the tool may use; a progress line is drawn only on a terminal.\n"
         "Each problem is one line: the file, the source that serves it and what is wrong. For an image,\n"
         "the data track's size, CRC-32, MD5 and SHA-1 are printed (and a cue sheet's own), and a track\n"
         "shorter than its file system says is a problem (\"track 1: 1 sector short\"). --dat FILE\n"
         "reads a Logiqx XML DAT and names the entry that matches, or says which track differs.\n"
         "--report FILE writes all of it as JSON. Exit 0 when nothing is wrong, 1 when something is.\n",
         run_verify},
        {"rip", "DEVICE IMAGE.cue", "rip a drive's data track into IMAGE.bin and .cue, then verify",
         "The track is read as raw 2352-byte sectors through libcdio; DEVICE is a drive (/dev/cdrom) or a\n"
         "cue sheet, which is read as if it were a drive. A sector that fails is read again, 5 times\n"
         "in all, at the drive's slowest speed from the first retry on. Sectors still unreadable are\n"
         "written as zeros and listed, one number a line counted from the track's start, in\n"
         "IMAGE.unreadable (empty when every sector was read). Then verify runs on IMAGE.cue. Exit 0\n"
         "when every sector was read and verify found nothing wrong, 1 otherwise.\n",
         run_rip},
    };
    return commands;
}

// Names must match exactly, letter case included. The result is null for an unknown name, and
// callers have to test it before passing it to tool_help(), where null means the whole program and
// would print the general help instead of an error.
const tool_command* find_tool_command(const std::string& name)
{
    // The loop variable is a reference into the static table; with a copy, the address returned
    // below would dangle.
    for (const tool_command& command : tool_commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

// Builds one of two texts: usage, summary, details and source options for a single command, or the
// command list with the shared notes for the program. Nothing is printed here, since main() sends
// the same text to standard output when help was asked for and to standard error when no command
// was given.
std::string tool_help(const tool_command* command)
{
    if (command) {
        // The usage lines stand as written; the text below them is wrapped.
        const std::string usage = std::string("Usage: brimdisc-tool ") + command->name + " " + command->synopsis;
        // The full stop is added here because the command list prints the same summary without
        // one.
        std::string text = std::string(command->summary) + ".\n";
        // A command without details needs an empty string in its row, not null, as the pointer is
        // dereferenced. For "cat" the summary is followed directly by the source options.
        if (*command->details)
            text += std::string("\n") + command->details;
        // The word SOURCES in the synopsis decides whether the source options are explained: list,
        // cat, decode-image and decode-sound have it, while pack, setup, verify and rip do not. A
        // new command that takes sources must spell it the same way, in capitals.
        if (std::string(command->synopsis).find("SOURCES") != std::string::npos)
            text += "\n" + tool_sources::help();
        // The usage part stays outside the wrapping because a synopsis may bring its own line
        // breaks and indents, as the one of "setup" does.
        return usage + "\n\n" + tb_wrap_help(text + "\n" + tb_bug_report_line() + "\n");
    }
    std::string text = "Usage: brimdisc-tool COMMAND [ARGUMENTS]\n"
                       "       brimdisc-tool --help | --version | help COMMAND\n\n"
                       "Checks and prepares the data of a disc for the player: the files its directories and\n"
                       "numbered .pak archives serve, in the order the player searches them.\n\ncommands:\n";
    // Adds one row per command, so a new table row shows up here without further work.
    for (const tool_command& c : tool_commands()) {
        char line[160];
        // Names are padded to 14 columns, so "list" and "decode-image" have their summaries start
        // in the same column. With the two leading spaces, the space between and the newline, 141
        // characters remain for a summary in the 160-byte buffer; a longer one would be cut and
        // lose its newline, running into the next row.
        std::snprintf(line, sizeof line, "  %-14s %s\n", c.name, c.summary);
        text += line;
    }
    // The exit codes named here repeat the values of tool_exit and have to change together with
    // them.
    text += "\n" + tool_sources::help() +
            "\nExit codes: 0 done, 1 the data is missing or invalid, 2 wrong usage. What the player would\n"
            "write to its log the tool writes as messages to standard error; it keeps no log. A \"--\"\n"
            "ends the options: the words after it are plain arguments.\n\n" +
            tb_bug_report_line() + "\n";
    return tb_wrap_help(text);
}

// Returns a code instead of exiting, so that a command can write "return tool_fail(...)" and still
// have its objects destroyed.
int tool_fail(const std::string& text, int code)
{
    // Wrong usage goes through the shared helper, and the helper's return value becomes the exit
    // code.
    if (code == tool_usage)
        return tb_usage_error("brimdisc-tool", text);
    // The text is passed as an argument and not as the format, so a percent sign in a file name is
    // printed as it stands.
    std::fprintf(stderr, "brimdisc-tool: %s\n", text.c_str());
    return code;
}
