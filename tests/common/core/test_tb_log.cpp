// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_log.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
    // The process's log begins with its first line; it is begun here, and its start banner
    // removed, so that each test sees only its own lines.
    log_in_temp_dir() : old_dir_(fs::current_path())
    {
        fs::current_path(dir_.path());
        log_start();
        fs::remove(dir_.file("log.txt"));
    }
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

// Where a driver's log may go besides its working directory: its home and its state folder
// variable, both in the test's own temporary directory.
struct driver_places {
    std::string home;
    std::string state_home; // empty: XDG_STATE_HOME unset
};

// The test's environment with the driver's places in it.
std::vector<std::string> driver_environment(const driver_places& places)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_STATE_HOME=", 0) != 0)
            env.push_back(text);
    }
    env.push_back("HOME=" + places.home);
    if (!places.state_home.empty())
        env.push_back("XDG_STATE_HOME=" + places.state_home);
    return env;
}

// Starts the log driver in dir as a process of its own; the result is its wait status.
int run_log_driver(const std::string& dir, const char* mode, const driver_places& places, bool remove_dir_first = false)
{
    const std::string driver = test_paths::binary_dir() + "/tests/helpers/log_driver";
    const std::vector<std::string> env = driver_environment(places);
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || (remove_dir_first && rmdir(dir.c_str()) != 0))
            _exit(126);
        char* const argv[] = {const_cast<char*>(driver.c_str()), const_cast<char*>(mode), nullptr};
        execve(driver.c_str(), argv, envp.data());
        _exit(127);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

// A driver whose home and state folder are under base, which the test watches.
driver_places places_in(const temp_dir& base)
{
    return {base.file("home"), base.file("state")};
}

// Everything under base/home and base/state, as paths relative to base.
std::vector<std::string> written_outside(const temp_dir& base)
{
    std::vector<std::string> found;
    for (const char* place : {"home", "state"}) {
        if (!fs::exists(base.file(place)))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(base.file(place)))
            found.push_back(fs::relative(entry.path(), base.path()).string());
    }
    return found;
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
        temp_dir dir, outside;
        const std::string old_log = old_log_of(c.old_size);
        if (c.old_log)
            dir.write("log.txt", old_log);
        const bool killed = std::string(c.mode) == "killed";

        const int status = run_log_driver(dir.path(), c.mode, places_in(outside));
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
        // A working directory that takes the log keeps it all: the state folder is not even made.
        EXPECT_EQ(written_outside(outside), std::vector<std::string>{});
    }
}

// The lines of a log that holds one run of the driver in this mode, checked whole; empty when
// they are all there in order and in shape, else what is wrong.
std::string one_run_problem(const std::string& log, const std::string& mode)
{
    const std::vector<std::string> expected = {started, "log_driver " + mode, ended};
    const std::vector<std::string> lines = lines_of(log);
    if (lines.size() != expected.size() || log.back() != '\n')
        return "not three whole lines:\n" + log;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!is_stamped_line(lines[i], " - LOG_FLOW: " + expected[i]))
            return "line " + std::to_string(i) + " is " + lines[i];
    return {};
}

// A working directory that takes no log does not silence it: the lines go to the state folder,
// $XDG_STATE_HOME/brimdisc/log.txt, else ~/.local/state/brimdisc/log.txt, made private. Tests run
// as root here, which ignores directory permissions, so the unwritable places are a log.txt that
// is a directory, a working directory that no longer exists and, for a user without that power,
// a read-only directory.
TEST(log_process, a_working_directory_without_a_log_sends_it_to_the_state_folder)
{
    struct place_case {
        const char* what;
        // Makes dir unwritable for the log; false when it cannot be made so here.
        std::function<bool(const temp_dir& dir)> make;
        bool remove_dir_first;
    } places[] = {
        {"log.txt a directory", [](const temp_dir& dir) { return fs::create_directory(dir.file("log.txt")); }, false},
        {"gone", [](const temp_dir&) { return true; }, true},
        {"read-only",
         [](const temp_dir& dir) {
             fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
             return access(dir.path().c_str(), W_OK) != 0;
         },
         false},
    };
    struct state_case {
        const char* what;
        const char* state_home;  // nullptr: unset
        bool in_test_dir;        // state_home is under the test's directory, else as it stands
        const char* log;         // where the log must be, relative to the test's directory
        const char* made_folder; // the first folder the program had to make
    } states[] = {
        {"XDG_STATE_HOME set", "state", true, "state/brimdisc/log.txt", "state"},
        {"XDG_STATE_HOME unset", nullptr, false, "home/.local/state/brimdisc/log.txt", "home/.local"},
        // A relative value is no valid one and is ignored.
        {"XDG_STATE_HOME relative", "relative", false, "home/.local/state/brimdisc/log.txt", "home/.local"},
    };
    for (const place_case& p : places) {
        for (const state_case& st : states) {
            SCOPED_TRACE(std::string(p.what) + ", " + st.what);
            temp_dir outside;
            const std::string work = outside.file("work");
            fs::create_directory(work);
            temp_dir dir;
            if (!p.make(dir)) {
                fs::permissions(dir.path(), fs::perms::owner_all);
                continue; // a user who may write anywhere has no read-only directory
            }
            driver_places driver = {outside.file("home"), st.state_home ? st.state_home : ""};
            if (st.in_test_dir)
                driver.state_home = outside.file(st.state_home);
            const int status =
                run_log_driver(p.remove_dir_first ? work : dir.path(), "exit", driver, p.remove_dir_first);
            fs::permissions(dir.path(), fs::perms::owner_all);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_FALSE(fs::is_regular_file(dir.file("log.txt")));
            EXPECT_FALSE(fs::exists(dir.file("relative"))) << "a relative XDG_STATE_HOME was used";
            ASSERT_TRUE(fs::is_regular_file(outside.file(st.log)));
            EXPECT_EQ(one_run_problem(outside.read(st.log), "exit"), "");
            const fs::path log_folder = fs::path(outside.file(st.log)).parent_path();
            for (fs::path folder = log_folder; folder.string().size() >= outside.file(st.made_folder).size();
                 folder = folder.parent_path())
                EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
        }
    }
}

// Started from the desktop's menu, a program runs in the home folder, which gets no log.txt:
// the log goes to the state folder, also when $HOME names the home through a link.
TEST(log_process, a_run_in_the_home_folder_logs_to_the_state_folder)
{
    struct home_case {
        const char* what;
        bool state_set;  // XDG_STATE_HOME names outside/state, else it is unset
        bool home_link;  // HOME is a link to the working directory
        const char* log; // relative to the test's directory
    } cases[] = {
        {"XDG_STATE_HOME set", true, false, "state/brimdisc/log.txt"},
        {"XDG_STATE_HOME unset", false, false, "home/.local/state/brimdisc/log.txt"},
        {"HOME a link", true, true, "state/brimdisc/log.txt"},
    };
    for (const home_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir outside;
        fs::create_directory(outside.file("home"));
        fs::create_directory_symlink(outside.file("home"), outside.file("link"));
        const driver_places driver = {outside.file(c.home_link ? "link" : "home"),
                                      c.state_set ? outside.file("state") : ""};
        const int status = run_log_driver(outside.file("home"), "exit", driver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(fs::exists(outside.file("home/log.txt")));
        ASSERT_TRUE(fs::is_regular_file(outside.file(c.log)));
        EXPECT_EQ(one_run_problem(outside.read(c.log), "exit"), "");
    }
}

// The state folder takes the same cut as the working directory's log, and a run that finds no
// place at all for its log still runs as usual and leaves nothing behind.
TEST(log_process, the_state_folder_log_is_cut_and_no_place_at_all_silences_the_log)
{
    temp_dir outside, dir;
    fs::create_directory(dir.file("log.txt"));
    const std::string old_log = old_log_of(size_limit * 3 / 2);
    outside.write("state/brimdisc/log.txt", old_log);
    int status = run_log_driver(dir.path(), "exit", places_in(outside));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string log = outside.read("state/brimdisc/log.txt");
    const std::string kept = old_log.substr(old_log.size() - size_limit / 2);
    ASSERT_EQ(log.substr(0, kept.size()), kept);
    EXPECT_EQ(one_run_problem(log.substr(kept.size()), "exit"), "");

    // The state folder cannot be made where a file stands in its way.
    temp_dir blocked;
    fs::create_directory(blocked.file("work"));
    fs::create_directory(blocked.file("work/log.txt"));
    blocked.write("state", "not a folder");
    status = run_log_driver(blocked.file("work"), "exit", places_in(blocked));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_empty(blocked.file("work/log.txt")));
    EXPECT_EQ(blocked.read("state"), "not a folder");
    EXPECT_FALSE(fs::exists(blocked.file("home")));
}

// A run's log begins with its start banner, before its first line or at log_start(), whichever
// comes first; a program that writes nothing and never begins its log, as one that only answers
// its command line, leaves no file anywhere.
TEST(log_process, the_log_begins_with_the_run_and_not_at_start_up)
{
    struct begin_case {
        const char* mode;
        std::vector<std::string> expected; // the lines of log.txt; empty: no log.txt at all
    } cases[] = {
        {"banners", {started, ended}},
        {"unbegun", {started, "log_driver unbegun", ended}},
        {"quiet", {}},
    };
    for (const begin_case& c : cases) {
        SCOPED_TRACE(c.mode);
        temp_dir dir, outside;
        const int status = run_log_driver(dir.path(), c.mode, places_in(outside));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(written_outside(outside), std::vector<std::string>{});
        if (c.expected.empty()) {
            EXPECT_TRUE(fs::is_empty(dir.path()));
            continue;
        }
        const std::vector<std::string> lines = lines_of(dir.read("log.txt"));
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(is_stamped_line(lines[i], " - LOG_FLOW: " + c.expected[i])) << lines[i];
    }
}

// The driver run in dir with its address space bounded (except under AddressSanitizer, which
// reserves far more for itself), so a log that is read whole shows as a failed run rather than
// as a machine out of memory. -1 when it has not ended after a generous time.
int run_bounded_log_driver(const std::string& dir, const driver_places& places)
{
#if defined(BRIMDISC_UNDER_ASAN)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 524288; ";
#endif
    const std::string driver = test_paths::binary_dir() + "/tests/helpers/log_driver";
    child_options options;
    options.working_dir = dir;
    options.set_env = {"HOME=" + places.home, "XDG_STATE_HOME=" + places.state_home};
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
        // A link is not followed, also to a regular file: where someone else planted it, the
        // run would write into and cut a file of its user's elsewhere.
        {"a link to a large file elsewhere",
         [&tail](const std::string& log) {
             std::ofstream(log + "-elsewhere") << tail << tail;
             fs::create_symlink(log + "-elsewhere", log);
         },
         [&tail](const std::string& log) {
             std::ifstream in(log + "-elsewhere");
             const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             return fs::is_symlink(log) && text == tail + tail;
         }},
        {"a second name of a large file",
         [&tail](const std::string& log) {
             std::ofstream(log + "-first") << tail << tail;
             fs::create_hard_link(log + "-first", log);
         },
         [&tail](const std::string& log) {
             std::ifstream in(log);
             const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             return fs::hard_link_count(log) == 2 && text == tail + tail;
         }},
    };
    for (const odd_log_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir, outside;
        c.make(dir.file("log.txt"));
        EXPECT_EQ(run_bounded_log_driver(dir.path(), places_in(outside)), 0);
        EXPECT_TRUE(c.unchanged(dir.file("log.txt")));
        // The run's lines went to the state folder instead.
        EXPECT_EQ(one_run_problem(outside.read("state/brimdisc/log.txt"), "exit"), "");
    }

    // A sparse file of 3 GB whose last part is an earlier run's text.
    temp_dir dir, outside;
    {
        const int fd = open(dir.file("log.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(sparse_size - tail.size())), 0);
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), off_t(sparse_size - tail.size())), ssize_t(tail.size()));
        close(fd);
    }
    EXPECT_EQ(run_bounded_log_driver(dir.path(), places_in(outside)), 0);
    EXPECT_EQ(written_outside(outside), std::vector<std::string>{});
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
