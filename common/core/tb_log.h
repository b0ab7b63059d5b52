#pragma once
// The one process-wide log, "log.txt" in the working directory, or in the state folder
// ($XDG_STATE_HOME/brimdisc/, see tb_user_folders.h) while the working directory takes none.
// Every line is appended by opening, writing and closing the file, so nothing is lost when the
// program dies. The log begins, with its cut and its start banner, at log_start() or at the first
// line, whichever comes first; the end banner follows at exit only then. A program that only
// answers its command line therefore leaves no log.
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
// tb_log_to_file keeps "log.txt" with its banners and its cut, as the player does;
// tb_log_to_standard_error, for a program that must leave no files behind such as a tool, writes
// the lines to standard error, and log.txt is then never opened, not even for the banners.
enum class tb_log_destination { log_file, standard_error };
tb_log_destination tb_log_chosen_destination();

// The reporting statement's own file and line go into the line.
#define TB_LOG_WARNING(text) log_warning((text), __FILE__, __LINE__)
#define TB_LOG_ERROR(text) log_error((text), __FILE__, __LINE__)
