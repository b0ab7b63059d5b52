// SPDX-License-Identifier: GPL-3.0-or-later
// brimdisc-tool: lists, prints, decodes, packs and checks a disc's files as the player sees them,
// and rips a disc from a drive.
//
//   brimdisc-tool --help
#include "core/tb_command_line.h"
#include "platform/system/tb_terminal.h"
#include "tools/brimdisc_tool/tool_command.h"

#include <cstdio>

int main(int argc, char** argv)
{
    tb_standard_streams_as_bytes();
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(tool_help(nullptr).c_str(), stderr);
        return tool_usage;
    }
    std::string first = words[0];
    words.erase(words.begin());
    // "brimdisc-tool -- COMMAND": the command cannot be an option anyway.
    if (first == tb_end_of_options && !words.empty()) {
        first = words[0];
        words.erase(words.begin());
    } else if (first == "--help" || first == "-h" || first == "--version") {
        // They take nothing after them, as in the other programs.
        if (!words.empty())
            return tool_fail((words[0].size() > 1 && words[0][0] == '-' ? "unknown option " : "unexpected argument ") +
                                 words[0],
                             tool_usage);
        if (first == "--version")
            tb_print_version("brimdisc-tool");
        else
            std::fputs(tool_help(nullptr).c_str(), stdout);
        return tool_ok;
    }
    if (first == "help") {
        const tool_command* command = words.empty() ? nullptr : find_tool_command(words[0]);
        if (!words.empty() && !command)
            return tool_fail("no command " + words[0], tool_usage);
        std::fputs(tool_help(command).c_str(), stdout);
        return tool_ok;
    }
    const tool_command* command = find_tool_command(first);
    if (!command && first.size() > 1 && first[0] == '-')
        return tool_fail("unknown option " + first, tool_usage);
    if (!command)
        return tool_fail("no command " + first, tool_usage);
    tool_args args(words);
    if (args.take_flag("--help")) {
        std::fputs(tool_help(command).c_str(), stdout);
        return tool_ok;
    }
    return command->run(args);
}
