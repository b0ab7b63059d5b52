/*
 * Appends time-stamped, tagged lines to a text file and trims that file to its tail when it grows
 * large. The three logging functions share one instance, whose constructor writes the start banner
 * and registers the end banner. Each write adds to a running byte count, which decides when the
 * file itself is read and measured.
 */
#include "tb_log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char* const log_file_name = "log.txt";
const uint32_t size_limit = 102400;
// Above the limit, so the constructor's size_check measures the file left by earlier runs.
const uint32_t unknown_count = 0xffffffffu;

class tb_log {
public:
    tb_log()
    {
        size_check();
        // Calls write directly, because instance() would re-enter the initialisation of the static
        // being constructed here.
        write(" - LOG_FLOW: ", "******************** LOG STARTED ********************");
        // Runs at normal exit; an aborted process leaves no end banner.
        std::atexit([] { instance().write(" - LOG_FLOW: ", "******************** LOG ENDED ********************"); });
    }

    static tb_log& instance()
    {
        static tb_log log;
        return log;
    }

    void write(const char* tag, const std::string& text)
    {
        std::string line = "[" + log_timestamp() + "]" + tag + text;
        std::FILE* file = std::fopen(log_file_name, "a");
        if (!file)
            return;
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
        std::fclose(file);
        // Reached only when the file opened, so dropped lines are not counted.
        running_count_ += static_cast<uint32_t>(line.size()) + 1;
        size_check();
    }

private:
    // Cuts the file back to the last half of the limit once it has reached the limit.
    void size_check()
    {
        if (running_count_ < size_limit)
            return;
        std::string text;
        if (!read_whole(text) || text.size() < size_limit)
            return;
        // A file of 102450 bytes loses its first 51250 and keeps the newest 51200.
        text.erase(0, text.size() - size_limit / 2);
        // Set before reopening, so a failed open is not retried until about another half limit has
        // been logged.
        running_count_ = static_cast<uint32_t>(text.size());
        std::FILE* file = std::fopen(log_file_name, "w");
        if (!file)
            return;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    static bool read_whole(std::string& text)
    {
        std::FILE* file = std::fopen(log_file_name, "r");
        if (!file)
            return false;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
        return true;
    }

    uint32_t running_count_ = unknown_count;
};

// Created during static initialisation, so the start banner comes before anything else.
[[maybe_unused]] const tb_log& startup_log = tb_log::instance();

// A null source_file gives an empty name.
std::string with_location(const std::string& text, const char* source_file, int source_line)
{
    return text + " - FILE:" + (source_file ? source_file : "") + " LINE:" + std::to_string(source_line);
}

} // namespace

std::string log_timestamp()
{
    std::time_t now = std::time(nullptr);
    // Lines are written from the program's one thread. A clock outside the calendar's range gives
    // no local time; the line then carries a placeholder time rather than the log failing.
    std::tm local{};
    if (const std::tm* converted = std::localtime(&now))
        local = *converted;
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 print as 2025:01; the zeroed
    // placeholder prints 1900:01:00-00:00:00.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d-%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void log_flow(const std::string& text)
{
    tb_log::instance().write(" - LOG_FLOW: ", text);
}

void log_warning(const std::string& text, const char* source_file, int source_line)
{
    tb_log::instance().write(" - LOG_WARNING: ", with_location(text, source_file, source_line));
}

void log_error(const std::string& text, const char* source_file, int source_line)
{
    tb_log::instance().write(" - LOG_ERROR: ", with_location(text, source_file, source_line));
}
