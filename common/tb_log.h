#pragma once
// The one process-wide log, "log.txt" in the working directory. Every line is appended by
// opening, writing and closing the file, so nothing is lost when the program dies.
#include <string>

void log_flow(const std::string& text);
void log_warning(const std::string& text, const char* source_file, int source_line);
void log_error(const std::string& text, const char* source_file, int source_line);
// Local time as "YYYY:MM:DD-hh:mm:ss".
std::string log_timestamp();

// The reporting statement's own file and line go into the line.
#define TB_LOG_WARNING(text) log_warning((text), __FILE__, __LINE__)
#define TB_LOG_ERROR(text) log_error((text), __FILE__, __LINE__)
