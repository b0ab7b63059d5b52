#include "tb_log.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const size_t size_limit = 102400;
const std::string started = "******************** LOG STARTED ********************";
const std::string ended = "******************** LOG ENDED ********************";
const size_t stamp_length = 21; // "[YYYY:MM:DD-hh:mm:ss]"

// "[" timestamp "]" followed by exactly rest.
bool is_stamped_line(const std::string& line, const std::string& rest)
{
    const std::string shape = "[dddd:dd:dd-dd:dd:dd]";
    if (line.size() != stamp_length + rest.size() || line.compare(stamp_length, rest.size(), rest) != 0)
        return false;
    for (size_t i = 0; i < stamp_length; ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i])
            return false;
    return true;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    for (size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
        lines.push_back(text.substr(pos, end - pos));
    return lines;
}

// The log writes to the working directory; each test gets a fresh one and the old one back after.
class log_in_temp_dir : public ::testing::Test {
protected:
    log_in_temp_dir() : old_dir_(fs::current_path()) { fs::current_path(dir_.path()); }
    ~log_in_temp_dir() override { fs::current_path(old_dir_); }
    std::string log() const { return dir_.read("log.txt"); }

    temp_dir dir_;
    fs::path old_dir_;
};

TEST_F(log_in_temp_dir, each_level_writes_its_tag_and_only_warnings_and_errors_their_place)
{
    // Each case writes its line where it stands, so __LINE__ there is the line the log must name.
    struct level_case {
        const char* tag;
        const char* text;
        int line; // 0: a flow line, without FILE and LINE
    } cases[] = {
        {"LOG_FLOW", (log_flow("Trying 640x480 16 bpp"), "Trying 640x480 16 bpp"), 0},
        {"LOG_WARNING", "tb_gfx_texture_ddraw, dds->Restore, DDERR_WRONGMODE",
         (TB_LOG_WARNING("tb_gfx_texture_ddraw, dds->Restore, DDERR_WRONGMODE"), __LINE__)},
        {"LOG_ERROR", "a %s %d text", (TB_LOG_ERROR("a %s %d text"), __LINE__)},
        {"LOG_FLOW", (log_flow(""), ""), 0},
        {"LOG_ERROR", "", (TB_LOG_ERROR(""), __LINE__)},
    };
    const std::vector<std::string> lines = lines_of(log());
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        const level_case& c = cases[i];
        std::string rest = std::string(" - ") + c.tag + ": " + c.text;
        if (c.line)
            rest += " - FILE:" + std::string(__FILE__) + " LINE:" + std::to_string(c.line);
        EXPECT_TRUE(is_stamped_line(lines[i], rest)) << lines[i];
    }
}

std::string local_time_now()
{
    std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d-%H:%M:%S", std::localtime(&now));
    return text;
}

TEST_F(log_in_temp_dir, the_timestamp_is_the_local_time_of_the_line)
{
    // Fixed-width fields, so the text orders as the time does.
    const std::string before = local_time_now();
    log_flow("now");
    const std::string stamp = log_timestamp();
    const std::string after = local_time_now();
    const std::string line = log();
    ASSERT_GT(line.size(), 21u);
    const std::string written = line.substr(1, 19);
    EXPECT_LE(before, written);
    EXPECT_LE(written, after);
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(line, "[" + written + "] - LOG_FLOW: now\n");
}

// Lines of 97 characters: the file first reaches the limit at 102432 characters and keeps the
// last 51200, which begin in the middle of a line.
TEST_F(log_in_temp_dir, the_file_is_cut_to_its_last_half_when_it_reaches_the_limit)
{
    const size_t line_length = 97;
    auto text_of = [](int i) {
        std::string text = "line " + std::to_string(i) + " ";
        return text + std::string(62 - text.size(), 'x');
    };
    size_t size = 0;
    int i = 0;
    for (; size + line_length < size_limit; ++i) {
        log_flow(text_of(i));
        size += line_length;
        ASSERT_EQ(fs::file_size(dir_.file("log.txt")), size) << "cut too early, at line " << i;
    }
    const std::string before = log();
    log_flow(text_of(i));
    const std::string after = log();
    const std::string last_line = after.substr(after.size() - line_length);
    ASSERT_TRUE(is_stamped_line(last_line, " - LOG_FLOW: " + text_of(i) + "\n"));
    const std::string whole = before + last_line;
    ASSERT_GE(whole.size(), size_limit);
    EXPECT_EQ(after, whole.substr(whole.size() - size_limit / 2));
    EXPECT_NE(after.front(), '[') << "the cut is not moved to a line start";

    // The count starts again from what was kept: the next line is simply appended.
    log_flow(text_of(i + 1));
    EXPECT_EQ(fs::file_size(dir_.file("log.txt")), size_limit / 2 + line_length);
}

// Starts the log driver in dir as a process of its own; the result is its wait status.
int run_log_driver(const std::string& dir, const char* mode, bool remove_dir_first = false)
{
    const std::string driver = test_paths::binary_dir() + "/tests/helpers/log_driver";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || (remove_dir_first && rmdir(dir.c_str()) != 0))
            _exit(126);
        execl(driver.c_str(), driver.c_str(), mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

std::string old_log_of(size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "earlier run, line " + std::to_string(i) + "\n";
    return text.substr(0, size);
}

TEST(log_process, a_run_cuts_an_old_log_before_its_start_banner_and_ends_with_the_end_banner)
{
    struct run_case {
        bool old_log;
        size_t old_size;
        const char* mode;
    } cases[] = {
        {false, 0, "exit"},
        {true, 1000, "exit"},
        {true, size_limit - 1, "exit"},
        {true, size_limit, "exit"},
        {true, size_limit * 3 / 2, "exit"},
        {true, 1000, "killed"},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.old_size) + " " + c.mode);
        temp_dir dir;
        const std::string old_log = old_log_of(c.old_size);
        if (c.old_log)
            dir.write("log.txt", old_log);
        const bool killed = std::string(c.mode) == "killed";

        const int status = run_log_driver(dir.path(), c.mode);
        if (killed)
            EXPECT_TRUE(WIFSIGNALED(status));
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const std::string kept = c.old_size < size_limit ? old_log : old_log.substr(c.old_size - size_limit / 2);
        const std::string log = dir.read("log.txt");
        ASSERT_EQ(log.substr(0, kept.size()), kept);
        std::vector<std::string> expected = {started, std::string("log_driver ") + c.mode};
        if (!killed)
            expected.push_back(ended);
        const std::vector<std::string> lines = lines_of(log.substr(kept.size()));
        ASSERT_EQ(lines.size(), expected.size()) << log.substr(kept.size());
        EXPECT_EQ(log.back(), '\n');
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(is_stamped_line(lines[i], " - LOG_FLOW: " + expected[i])) << lines[i];
    }
}

// Where the log cannot be written the program runs as usual and leaves nothing behind. Tests run
// as root here, which ignores directory permissions, so the unwritable places are a log.txt that
// is a directory and a working directory that no longer exists.
TEST(log_process, an_unwritable_place_silences_the_log)
{
    temp_dir dir;
    fs::create_directory(dir.file("log.txt"));
    int status = run_log_driver(dir.path(), "exit");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_directory(dir.file("log.txt")));
    EXPECT_TRUE(fs::is_empty(dir.file("log.txt")));

    const std::string gone = dir.file("gone");
    fs::create_directory(gone);
    status = run_log_driver(gone, "exit", true);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(gone));
}

} // namespace
