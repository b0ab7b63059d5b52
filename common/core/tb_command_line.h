// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line every program of the system shares: --help prints the usage on standard
// output, --version the name and version, both ending the program with 0; anything else a
// program does not take is refused with one line naming it and a hint on standard error, exit
// code 2, before the program does anything. "--" ends the options: every word after it is a
// plain argument, also one that begins with "-".
#include <cstddef>
#include <string>

// What a program tells about itself.
struct tb_program_usage {
    const char* name;        // "cdstart"
    const char* synopsis;    // the words after the name in the usage line
    const char* description; // what the program does, whole lines
    // The one plain argument the program takes ("DIRECTORY"), or nullptr when it takes none.
    const char* operand = nullptr;
};

// The word that ends the options.
inline constexpr const char* tb_end_of_options = "--";

// The exit code of a refused command line.
inline constexpr int tb_usage_exit_code = 2;

// Reads argv[1] to argv[argc - 1]. True when the program goes on, with operand set when it
// takes one; false when it has answered --help or --version or refused the line, with the exit
// code it ends with.
bool tb_read_command_line(int argc, char** argv, const tb_program_usage& usage, std::string& operand, int& exit_code);
// The same for a program that takes no plain argument.
bool tb_read_command_line(int argc, char** argv, const tb_program_usage& usage, int& exit_code);

// The version of the build, "major.minor.patch".
const char* tb_version();
// Where to report a bug, one line for the end of every program's help.
const char* tb_bug_report_line();
// "NAME VERSION" and the licence's line on standard output.
void tb_print_version(const char* name);
// The text with each paragraph's lines filled to at most columns (a longer word stands alone);
// blank lines and lines that begin with a blank are kept as they are.
std::string tb_wrap_help(const std::string& text, size_t columns = 79);
// The usage line, the description (wrapped) and the common options on standard output.
void tb_print_help(const tb_program_usage& usage);
// "NAME: TEXT" and "Try 'NAME --help' for more information." on standard error; returns 2.
int tb_usage_error(const char* name, const std::string& text);
