#include "tb_log.h"

#include "tb_regular_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char* const log_file_name = "log.txt";
const uint32_t size_limit = 102400;
const uint32_t unknown_count = 0xffffffffu;

class tb_log {
public:
    tb_log() : to_file_(tb_log_chosen_destination() == tb_log_destination::log_file)
    {
        if (!to_file_)
            return;
        size_check();
        write(" - LOG_FLOW: ", "******************** LOG STARTED ********************");
        std::atexit([] { instance().write(" - LOG_FLOW: ", "******************** LOG ENDED ********************"); });
    }

    static tb_log& instance()
    {
        static tb_log log;
        return log;
    }

    void write(const char* tag, const std::string& text)
    {
        std::string line = "[" + log_timestamp() + "]" + tag + text + "\n";
        if (!to_file_) {
            std::fputs(line.c_str(), stderr);
            return;
        }
        // A name that is not a regular file (a FIFO, a device) drops the line like an unopenable one.
        tb_regular_file file(log_file_name, tb_regular_file::mode::append);
        if (!file.is_valid())
            return;
        file.write(line);
        running_count_ += static_cast<uint32_t>(line.size());
        size_check();
    }

private:
    // Cuts the file back to the last half of the limit once it has reached the limit. Only that
    // half is read, so the cut costs the same for a file of any size.
    void size_check()
    {
        if (running_count_ < size_limit)
            return;
        std::string kept;
        {
            tb_regular_file file(log_file_name, tb_regular_file::mode::read);
            if (!file.is_valid() || file.size() < size_limit)
                return;
            if (!file.read_at(file.size() - size_limit / 2, size_limit / 2, kept))
                return;
        }
        running_count_ = static_cast<uint32_t>(kept.size());
        tb_regular_file file(log_file_name, tb_regular_file::mode::rewrite);
        file.replace(kept);
    }

    const bool to_file_;
    uint32_t running_count_ = unknown_count;
};

// Created during static initialisation, so the start banner comes before anything else.
[[maybe_unused]] const tb_log& startup_log = tb_log::instance();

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
