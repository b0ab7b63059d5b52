// brimdisc-tool: lists, prints, decodes and packs a disc's files as the player sees them.
//
//   brimdisc-tool --help
#include "tool_command.h"

#include <cstdio>

#ifndef BRIMDISC_VERSION
#define BRIMDISC_VERSION "unknown"
#endif

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(tool_help(nullptr).c_str(), stderr);
        return tool_usage;
    }
    const std::string first = words[0];
    words.erase(words.begin());
    if (first == "--help" || first == "-h") {
        std::fputs(tool_help(nullptr).c_str(), stdout);
        return tool_ok;
    }
    if (first == "--version") {
        std::printf("brimdisc-tool %s\n", BRIMDISC_VERSION);
        return tool_ok;
    }
    if (first == "help") {
        const tool_command* command = words.empty() ? nullptr : find_tool_command(words[0]);
        if (!words.empty() && !command)
            return tool_fail("no command " + words[0] + "; see brimdisc-tool --help", tool_usage);
        std::fputs(tool_help(command).c_str(), stdout);
        return tool_ok;
    }
    const tool_command* command = find_tool_command(first);
    if (!command)
        return tool_fail("no command " + first + "; see brimdisc-tool --help", tool_usage);
    tool_args args(words);
    if (args.take_flag("--help")) {
        std::fputs(tool_help(command).c_str(), stdout);
        return tool_ok;
    }
    return command->run(args);
}
