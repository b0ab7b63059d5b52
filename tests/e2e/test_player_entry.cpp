// SPDX-License-Identifier: GPL-3.0-or-later
// The real brimdisc program, started as a person or the launcher would start it.
#include "platform/system/tb_instance_guard.h"
#include "player/tbd_application.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int run_player(const temp_dir& dir)
{
    std::string command = "cd '" + dir.path() + "' && BRIMDISC_REGISTRY='" + dir.file("store.reg") + "' '" +
                          test_paths::binary_dir() + "/brimdisc/brimdisc' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(player_entry, a_second_player_exits_at_once_with_code_1)
{
    temp_dir dir;
    // A lock place of this test's own, so other players on the machine do not matter.
    scoped_env lock_place("XDG_RUNTIME_DIR", dir.path());
    tb_instance_guard first(player_instance_name);
    ASSERT_TRUE(first.is_valid());
    EXPECT_EQ(run_player(dir), 1);
    // It gave up before anything else: no window, no log.
    EXPECT_EQ(dir.read("log.txt").find("Trying"), std::string::npos);
}

// The lines of a log without their timestamps, each checked to start with one.
std::vector<std::string> unstamped_lines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const bool stamped = line.size() > 21 && line[0] == '[' && line[5] == ':' && line[11] == '-' && line[20] == ']';
        lines.push_back(stamped ? line.substr(21) : "unstamped: " + line);
    }
    return lines;
}

// Wherever it is started, the player keeps a log: in its working directory when it takes one,
// else in the state folder. A second player, which gives up at once, shows that with its one line.
TEST(player_entry, a_player_started_where_no_log_can_be_written_logs_into_the_state_folder)
{
    struct row {
        const char* what;
        bool working_dir_takes_log;
    } rows[] = {{"a writable working directory", true}, {"log.txt a directory", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        temp_dir dir;
        scoped_env lock_place("XDG_RUNTIME_DIR", dir.path());
        tb_instance_guard first(player_instance_name);
        ASSERT_TRUE(first.is_valid());
        std::filesystem::create_directories(dir.file("work"));
        if (!r.working_dir_takes_log)
            std::filesystem::create_directory(dir.file("work/log.txt"));
        child_options options;
        options.working_dir = dir.file("work");
        options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("store.reg"), "HOME=" + dir.file("home"),
                           "XDG_STATE_HOME=" + dir.file("state")};
        std::string output;
        EXPECT_EQ(run_and_capture({test_paths::binary_dir() + "/brimdisc/brimdisc"}, options, output, 60000), 1);

        const std::vector<std::string> expected = {" - LOG_FLOW: ******************** LOG STARTED ********************",
                                                   " - LOG_FLOW: Another player is already running; this one ends",
                                                   " - LOG_FLOW: ******************** LOG ENDED ********************"};
        const std::string log = r.working_dir_takes_log ? "work/log.txt" : "state/brimdisc/log.txt";
        EXPECT_EQ(unstamped_lines(dir.read(log)), expected);
        EXPECT_EQ(std::filesystem::exists(dir.file("state")), !r.working_dir_takes_log);
        EXPECT_FALSE(std::filesystem::exists(dir.file("home")));
    }
}

// A user who may write the working directory plants log.txt there for root to write through:
// a link of that user's to a file of root's elsewhere, a second name of such a file, a file of
// that user's own. Root's player writes none of them, cuts none of them (each is larger than the
// log's limit) and keeps its log in its state folder.
TEST(player_entry, a_log_that_another_user_planted_is_neither_written_nor_cut)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const uid_t other = 65534; // nobody
    const std::string big(200 * 1024, 'r');
    struct planted_case {
        const char* what;
        // Plants work/log.txt; the file whose content must stay is at the name returned.
        std::function<std::string(const temp_dir& dir)> plant;
    } cases[] = {
        {"another user's link to a file of root's",
         [&big](const temp_dir& dir) {
             dir.write("root/file", big);
             std::filesystem::create_symlink(dir.file("root/file"), dir.file("work/log.txt"));
             EXPECT_EQ(lchown(dir.file("work/log.txt").c_str(), other, other), 0);
             return std::string("root/file");
         }},
        {"a second name of a file of root's",
         [&big](const temp_dir& dir) {
             dir.write("root/file", big);
             std::filesystem::create_hard_link(dir.file("root/file"), dir.file("work/log.txt"));
             return std::string("root/file");
         }},
        {"another user's file",
         [&big](const temp_dir& dir) {
             dir.write("work/log.txt", big);
             EXPECT_EQ(chown(dir.file("work/log.txt").c_str(), other, other), 0);
             return std::string("work/log.txt");
         }},
    };
    for (const planted_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        scoped_env lock_place("XDG_RUNTIME_DIR", dir.path());
        tb_instance_guard first(player_instance_name);
        ASSERT_TRUE(first.is_valid());
        std::filesystem::create_directories(dir.file("work"));
        std::filesystem::create_directories(dir.file("root"));
        const std::string kept = c.plant(dir);
        // The working directory is the other user's, as where that user could plant the name.
        ASSERT_EQ(chown(dir.file("work").c_str(), other, other), 0);
        child_options options;
        options.working_dir = dir.file("work");
        options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("store.reg"), "HOME=" + dir.file("home"),
                           "XDG_STATE_HOME=" + dir.file("state")};
        std::string output;
        EXPECT_EQ(run_and_capture({test_paths::binary_dir() + "/brimdisc/brimdisc"}, options, output, 60000), 1);

        EXPECT_TRUE(dir.read(kept) == big) << "changed: now " << std::filesystem::file_size(dir.file(kept)) << " bytes";
        const std::vector<std::string> expected = {" - LOG_FLOW: ******************** LOG STARTED ********************",
                                                   " - LOG_FLOW: Another player is already running; this one ends",
                                                   " - LOG_FLOW: ******************** LOG ENDED ********************"};
        EXPECT_EQ(unstamped_lines(dir.read("state/brimdisc/log.txt")), expected);
    }
}

} // namespace
