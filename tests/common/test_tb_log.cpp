#include "child_process.h"
#include "tb_log.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMDISC_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMDISC_UNDER_ASAN 1
#endif
#endif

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

// The driver run in dir with its address space bounded (except under AddressSanitizer, which
// reserves far more for itself), so a log that is read whole shows as a failed run rather than
// as a machine out of memory. -1 when it has not ended after a generous time.
int run_bounded_log_driver(const std::string& dir)
{
#if defined(BRIMDISC_UNDER_ASAN)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 524288; ";
#endif
    const std::string driver = test_paths::binary_dir() + "/tests/helpers/log_driver";
    child_options options;
    options.working_dir = dir;
    std::string output;
    return run_and_capture({"sh", "-c", limit + "exec '" + driver + "' exit"}, options, output, 60000);
}

// Whatever stands at log.txt, starting and cutting neither waits nor takes memory by its size:
// only a regular file is opened, and only the half that is kept is read.
TEST(log_process, a_log_that_is_no_plain_small_file_neither_blocks_nor_grows_the_program)
{
    const size_t sparse_size = size_t(3) << 30;
    const std::string tail = old_log_of(size_limit / 2 + 100);
    struct odd_log_case {
        const char* what;
        std::function<void(const std::string& log)> make;
        std::function<bool(const std::string& log)> unchanged;
    } cases[] = {
        {"a FIFO", [](const std::string& log) { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); },
         [](const std::string& log) { return fs::is_fifo(log); }},
        {"a link to /dev/zero", [](const std::string& log) { fs::create_symlink("/dev/zero", log); },
         [](const std::string& log) { return fs::is_symlink(log) && fs::is_character_file(log); }},
        {"a directory", [](const std::string& log) { fs::create_directory(log); },
         [](const std::string& log) { return fs::is_directory(log) && fs::is_empty(log); }},
    };
    for (const odd_log_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        c.make(dir.file("log.txt"));
        EXPECT_EQ(run_bounded_log_driver(dir.path()), 0);
        EXPECT_TRUE(c.unchanged(dir.file("log.txt")));
    }

    // A sparse file of 3 GB whose last part is an earlier run's text.
    temp_dir dir;
    {
        const int fd = open(dir.file("log.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(sparse_size - tail.size())), 0);
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), off_t(sparse_size - tail.size())), ssize_t(tail.size()));
        close(fd);
    }
    EXPECT_EQ(run_bounded_log_driver(dir.path()), 0);
    ASSERT_LT(fs::file_size(dir.file("log.txt")), size_limit) << "not cut";
    const std::string log = dir.read("log.txt");
    const std::string kept = tail.substr(tail.size() - size_limit / 2);
    ASSERT_GE(log.size(), kept.size());
    EXPECT_TRUE(log.compare(0, kept.size(), kept) == 0) << "the kept part is not the file's last half limit";
    const std::vector<std::string> lines = lines_of(log.substr(kept.size()));
    ASSERT_EQ(lines.size(), 3u) << log.substr(kept.size());
    EXPECT_TRUE(is_stamped_line(lines[0], " - LOG_FLOW: " + started)) << lines[0];
    EXPECT_TRUE(is_stamped_line(lines[2], " - LOG_FLOW: " + ended)) << lines[2];
}

} // namespace
