// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One command of brimdisc-tool. A new command is a module with its run function and one line in
// the table of tool_commands.cpp.
#include "tools/brimdisc_tool/tool_args.h"

#include <string>
#include <vector>

// Exit codes of every command.
enum tool_exit { tool_ok = 0, tool_failed = 1, tool_usage = 2 };

struct tool_command {
    const char* name;
    const char* synopsis; // the words after the name, for the usage line
    const char* summary;  // one line for the command list
    const char* details;  // the rest of the command's help, may be empty
    int (*run)(tool_args& args);
};

const std::vector<tool_command>& tool_commands();
const tool_command* find_tool_command(const std::string& name);
// The help of one command, or of the whole program when command is null.
std::string tool_help(const tool_command* command);
// Prints "brimdisc-tool: " + text to standard error and returns code.
int tool_fail(const std::string& text, int code = tool_failed);

// The commands (one module each).
int run_list(tool_args& args);
int run_cat(tool_args& args);
int run_decode_image(tool_args& args);
int run_decode_sound(tool_args& args);
int run_pack(tool_args& args);
int run_setup(tool_args& args);
int run_verify(tool_args& args);
int run_rip(tool_args& args);
