#include "tb_log.h"

#include "tb_regular_file.h"
#include "tb_user_folders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <type_traits>

namespace {

const char* const log_file_name = "log.txt";
const uint32_t size_limit = 102400;
const uint32_t unknown_count = 0xffffffffu;

class tb_log {
public:
    // Nothing is written yet: a program that only answers its command line leaves no log. The
    // end banner's handler is registered here, during static initialisation, so that at exit it
    // comes after whatever the program made later has been destroyed. The object itself is never
    // destroyed (all its members are plain values), so lines written at exit still find it.
    tb_log() : to_file_(tb_log_chosen_destination() == tb_log_destination::log_file)
    {
        if (to_file_)
            std::atexit([] { instance().end(); });
    }

    static tb_log& instance()
    {
        static tb_log log;
        return log;
    }

    // The cut and the start banner, once, before the run's first line.
    void start()
    {
        if (started_ || !to_file_)
            return;
        started_ = true;
        append(make_line(" - LOG_FLOW: ", "******************** LOG STARTED ********************"));
    }

    void write(const char* tag, const std::string& text)
    {
        const std::string line = make_line(tag, text);
        if (!to_file_) {
            std::fputs(line.c_str(), stderr);
            return;
        }
        start();
        append(line);
    }

private:
    static std::string make_line(const char* tag, const std::string& text)
    {
        return "[" + log_timestamp() + "]" + tag + text + "\n";
    }

    void end()
    {
        if (started_)
            append(make_line(" - LOG_FLOW: ", "******************** LOG ENDED ********************"));
    }

    // log.txt in the working directory, else the one in the state folder where the working
    // directory takes none. A name that is not a regular file of the user's own (a FIFO, a
    // device, a link, another user's file) counts as unwritable, so that a link planted there
    // cannot make the run write into or cut a file elsewhere; where neither place takes the line,
    // it is dropped.
    void append(const std::string& line)
    {
        log_place place = log_place::working_directory;
        auto file = std::make_unique<tb_regular_file>(log_file_name, tb_regular_file::mode::append);
        std::string folder;
        if (!file->is_valid() && tb_make_state_folder(folder)) {
            place = log_place::state_folder;
            file = std::make_unique<tb_regular_file>(folder + "/" + log_file_name, tb_regular_file::mode::append);
        }
        if (!file->is_valid())
            return;
        // A file of its own: what this object believed of the other one does not hold for it.
        if (place != place_) {
            place_ = place;
            running_count_ = unknown_count;
            size_check(*file);
        }
        file->write(line);
        running_count_ += static_cast<uint32_t>(line.size());
        size_check(*file);
    }

    // Cuts the file back to the last half of the limit once it has reached the limit, through
    // the descriptor that was checked. Only that half is read, so the cut costs the same for a
    // file of any size.
    void size_check(tb_regular_file& file)
    {
        if (running_count_ < size_limit)
            return;
        const uint64_t size = file.current_size();
        if (size < size_limit)
            return;
        std::string kept;
        if (!file.read_at(size - size_limit / 2, size_limit / 2, kept))
            return;
        running_count_ = static_cast<uint32_t>(kept.size());
        file.replace(kept);
    }

    enum class log_place { none, working_directory, state_folder };

    const bool to_file_;
    bool started_ = false;
    log_place place_ = log_place::none;
    uint32_t running_count_ = unknown_count;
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

void log_start()
{
    tb_log::instance().start();
}
