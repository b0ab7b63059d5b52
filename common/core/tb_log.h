// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one process-wide log. Its lines go to the destination the program links (below): the
// player's is "log.txt" (common/platform/files/tb_log_file.h). The log begins, with its start
// banner, at log_start() or at the first line, whichever comes first; the end banner follows at
// exit only then. A program that only answers its command line therefore leaves no log.
#include <string>

// Begins the log of a real run: a program calls it once its command line is accepted, before it
// does anything else, so even a run that reports nothing leaves its two banners.
void log_start();
void log_flow(const std::string& text);
void log_warning(const std::string& text, const char* source_file, int source_line);
void log_error(const std::string& text, const char* source_file, int source_line);
// Local time as "YYYY:MM:DD-hh:mm:ss".
std::string log_timestamp();

// Where a program's lines go, chosen by the library a program links (common/CMakeLists.txt):
// tb_log_to_file (common/platform/files/tb_log_destination_file.cpp) keeps "log.txt" with its
// banners and its cut, as the player does; tb_log_to_standard_error
// (tb_log_destination_stderr.cpp), for a program that must leave no files behind such as a tool,
// writes the lines to standard error, and log.txt is then never opened, not even for the banners.
struct tb_log_destination {
    // True for a log that outlives the run: it begins with the start banner and ends with the end one.
    bool keeps_banners;
    // Writes one whole line, its line end included.
    void (*write_line)(const std::string& line);
};
const tb_log_destination& tb_log_chosen_destination();

// The reporting statement's own file and line go into the line.
#define TB_LOG_WARNING(text) log_warning((text), __FILE__, __LINE__)
#define TB_LOG_ERROR(text) log_error((text), __FILE__, __LINE__)
