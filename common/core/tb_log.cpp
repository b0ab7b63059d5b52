// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <type_traits>

namespace {

class tb_log {
public:
    // Nothing is written yet: a program that only answers its command line leaves no log. The
    // end banner's handler is registered here, during static initialisation, so that at exit it
    // comes after whatever the program made later has been destroyed. The object itself is never
    // destroyed (all its members are plain values), so lines written at exit still find it.
    tb_log() : destination_(tb_log_chosen_destination())
    {
        if (destination_.keeps_banners)
            std::atexit([] { instance().end(); });
    }

    static tb_log& instance()
    {
        static tb_log log;
        return log;
    }

    // The start banner (and with it the destination's cut), once, before the run's first line.
    void start()
    {
        if (started_ || !destination_.keeps_banners)
            return;
        started_ = true;
        destination_.write_line(make_line(" - LOG_FLOW: ", "******************** LOG STARTED ********************"));
    }

    // Lines come mostly from the program's thread, now and then from the sound output's.
    void write(const char* tag, const std::string& text)
    {
        static std::mutex lock;
        std::lock_guard<std::mutex> hold(lock);
        start();
        destination_.write_line(make_line(tag, text));
    }

private:
    static std::string make_line(const char* tag, const std::string& text)
    {
        return "[" + log_timestamp() + "]" + tag + text + "\n";
    }

    void end()
    {
        if (started_)
            destination_.write_line(make_line(" - LOG_FLOW: ", "******************** LOG ENDED ********************"));
    }

    const tb_log_destination& destination_;
    bool started_ = false;
};

// Made during static initialisation, so the end banner's handler is registered before anything
// else the program sets up.
static_assert(std::is_trivially_destructible_v<tb_log>, "lines written at exit need the log");
[[maybe_unused]] const tb_log& startup_log = tb_log::instance();

std::string with_location(const std::string& text, const char* source_file, int source_line)
{
    return text + " - FILE:" + (source_file ? source_file : "") + " LINE:" + std::to_string(source_line);
}

} // namespace

std::string log_timestamp()
{
    std::time_t now = std::time(nullptr);
    // A clock outside the calendar's range gives no local time; the line then carries a
    // placeholder time rather than the log failing. The conversion's result is shared by threads.
    static std::mutex lock;
    std::tm local{};
    {
        std::lock_guard<std::mutex> hold(lock);
        if (const std::tm* converted = std::localtime(&now))
            local = *converted;
    }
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

void log_start()
{
    tb_log::instance().start();
}
