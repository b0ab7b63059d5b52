// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Writes an executable sh script into the temporary directory.
void write_script(const temp_dir& dir, const std::string& name, const std::string& body)
{
    // The kernel needs the #! line to start the file directly, without a shell being named.
    dir.write(name, "#!/bin/sh\n" + body);
    // The execute permission is what sets these files apart from those made by dir.write() alone.
    std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
}

// Waits a bounded time for a file that another process writes.
bool wait_for_file(const std::string& path)
{
    // 500 tries 10 ms apart give up after about 5 s.
    for (int i = 0; i < 500; ++i) {
        // Only the name is looked for; the other process may still be writing the contents.
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

// The rows fix the search rules: backslashes separate directories, the exact name wins, then the
// name without .exe in either case is tried, and a file without execute permission is passed over.
// The suffix is dropped but never added, so "tool" does not find "tool.exe".
TEST(tb_process, finds_the_program_a_disc_name_stands_for)
{
    struct row {
        const char* name;
        std::vector<const char*> executables;
        std::vector<const char*> plain_files;
        const char* expected; // relative to the directory; "" for none
    };
    const row rows[] = {
        {"setup\\setup.exe", {"setup/setup.exe"}, {}, "setup/setup.exe"},
        {"setup\\setup.exe", {"setup/setup"}, {}, "setup/setup"},
        {"setup\\setup.exe", {"setup/setup.exe", "setup/setup"}, {}, "setup/setup.exe"},
        {"brimdisc.exe", {"brimdisc"}, {}, "brimdisc"},
        {"brimdisc.EXE", {"brimdisc"}, {}, "brimdisc"},
        {"brimdisc.exe", {"brimdisc"}, {"brimdisc.exe"}, "brimdisc"},
        {"brimdisc.exe", {}, {"brimdisc.exe", "brimdisc"}, ""},
        {"brimdisc.exe", {"other"}, {}, ""},
        {"a\\b\\tool", {"a/b/tool"}, {}, "a/b/tool"},
        {"tool", {"tool.exe"}, {}, ""},
        {"", {}, {}, ""},
    };
    for (const row& r : rows) {
        // A new directory for each row keeps one row's files from answering the next row's search.
        temp_dir dir;
        for (const char* file : r.executables)
            write_script(dir, file, "exit 0\n");
        for (const char* file : r.plain_files)
            dir.write(file, "not a program");
        // An empty expectation means not found, so it must not be turned into a path inside the
        // directory.
        std::string expected = *r.expected ? dir.file(r.expected) : "";
        EXPECT_EQ(tb_find_program(r.name, dir.path()), expected) << r.name;
    }
}

// Directories normally carry execute permission too, so checking that bit alone would accept this
// one.
TEST(tb_process, a_directory_is_not_a_program)
{
    temp_dir dir;
    std::filesystem::create_directories(dir.file("player.exe"));
    EXPECT_EQ(tb_find_program("player.exe", dir.path()), "");
}

TEST(tb_process, finds_commands_along_the_search_path)
{
    // Where sh lies differs between systems, so only a non-empty answer is asked for.
    EXPECT_EQ(tb_find_program_in_path("sh").empty(), false);
    EXPECT_EQ(tb_find_program_in_path("no-such-command-brimdisc"), "");
    // A name with a slash is taken as a path and comes back unchanged.
    EXPECT_EQ(tb_find_program_in_path("/bin/sh"), "/bin/sh");
}

TEST(tb_process, runs_with_exact_arguments_in_the_working_directory_and_returns_the_exit_code)
{
    temp_dir dir;
    write_script(dir, "tools/record", "pwd > where\nfor a in \"$@\"; do echo \"[$a]\"; done > args\nexit 7\n");
    std::filesystem::create_directories(dir.file("work"));

    // No exit code can be -100, so a result that was never written shows.
    int exit_code = -100;
    // The program's path is resolved from the working directory: from work,
    // "..\\tools\\record.exe" leads to tools/record. The first list entry is the program's own
    // name, which "$@" leaves out, so args begins with /Q:A.
    ASSERT_TRUE(tb_run_process("..\\tools\\record.exe", {"setup.exe", "/Q:A", "two words", "$(touch x); ls"}, exit_code,
                               dir.file("work")));
    EXPECT_EQ(exit_code, 7);
    // canonical() resolves links in the temporary directory's path; the newline comes from pwd.
    EXPECT_EQ(dir.read("work/where"), std::filesystem::canonical(dir.file("work")).string() + "\n");
    // Each argument arrives whole and nothing in it is interpreted.
    EXPECT_EQ(dir.read("work/args"), "[/Q:A]\n[two words]\n[$(touch x); ls]\n");
    // A shell in between would have run the touch and left x in the working directory.
    EXPECT_FALSE(std::filesystem::exists(dir.file("work/x")));
}

TEST(tb_process, reports_exit_codes_and_signals)
{
    struct row {
        const char* body;
        int expected;
    };
    // A program ended by a signal reports 128 plus the signal's number, so signal 9 gives 137. $$
    // is the script's own process id: it kills itself.
    const row rows[] = {{"exit 0\n", 0}, {"exit 1\n", 1}, {"exit 255\n", 255}, {"kill -9 $$\n", 128 + 9}};
    for (const row& r : rows) {
        temp_dir dir;
        write_script(dir, "p", r.body);
        int exit_code = -100;
        ASSERT_TRUE(tb_run_process(dir.file("p"), {"p"}, exit_code)) << r.body;
        EXPECT_EQ(exit_code, r.expected) << r.body;
    }
}

// Both calls must report a failed start through their return value, not as an exit code the
// program might have given itself.
TEST(tb_process, a_program_that_cannot_start_is_reported_and_leaves_the_exit_code)
{
    temp_dir dir;
    dir.write("plain.exe", "#!/bin/sh\nexit 0\n"); // not executable
    write_script(dir, "broken", "");
    std::filesystem::permissions(dir.file("broken"), std::filesystem::perms::owner_all);
    // This file has its execute permission, so the failure has to come from contents that cannot
    // be loaded. The literal is split because E is a hex digit and would otherwise join the \x7f
    // escape.
    dir.write("broken", "\x7f"
                        "ELF garbage");
    for (const char* name : {"missing.exe", "plain.exe", "broken"}) {
        int exit_code = -100;
        EXPECT_FALSE(tb_run_process(name, {name}, exit_code, dir.path())) << name;
        EXPECT_EQ(exit_code, -100) << name;
        EXPECT_FALSE(tb_start_process(name, {name}, dir.path())) << name;
    }
}

TEST(tb_process, start_does_not_wait_for_the_program)
{
    // The script stops by itself after 500 sleeps of 0.01 s, about 5 s, so it does not linger when
    // the test ends before writing go.
    temp_dir dir;
    // The program only finishes after we answer it, so a waiting start would never return.
    write_script(dir, "p",
                 "touch started\nn=0\nwhile [ ! -e go ] && [ $n -lt 500 ]; do sleep 0.01; n=$((n+1)); done\n"
                 "touch done\n");
    ASSERT_TRUE(tb_start_process("p.exe", {"p.exe"}, dir.path()));
    ASSERT_TRUE(wait_for_file(dir.file("started")));
    // go does not exist yet, so the script must still be in its loop.
    EXPECT_FALSE(std::filesystem::exists(dir.file("done")));
    dir.write("go", "");
    EXPECT_TRUE(wait_for_file(dir.file("done")));
}

TEST(tb_process, changes_the_current_directory)
{
    temp_dir dir;
    std::filesystem::create_directories(dir.file("a/b"));
    // The current directory belongs to the whole process; it is put back at the end so that later
    // tests do not start inside a removed directory.
    std::filesystem::path before = std::filesystem::current_path();
    // Slashes from the temporary path and backslashes from the disc may be mixed in one name.
    EXPECT_TRUE(tb_set_current_directory(dir.path() + "\\a\\b"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.file("a/b")));
    EXPECT_FALSE(tb_set_current_directory(dir.file("missing")));
    EXPECT_FALSE(tb_set_current_directory(""));
    std::filesystem::current_path(before);
}

TEST(tb_process, knows_its_own_executable)
{
    const std::string own = tb_own_executable_path();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0], '/');
    // Ties the test to the name of its binary: renaming the build target means changing this too.
    EXPECT_EQ(std::filesystem::path(own).filename(), "test_platform");
    EXPECT_TRUE(std::filesystem::is_regular_file(own));
}

TEST(tb_process, finds_a_companion_beside_itself_then_on_the_path_then_in_the_current_directory)
{
    struct row {
        const char* name;
        const char* file;  // the program file it stands for, relative to each directory
        bool on_path;      // such a file in the directory on PATH
        bool here;         // and in the current directory
        const char* found; // "beside", "path", "here" or "" for none
        const char* other_on_path = nullptr; // another package's program of the disc's name
    };
    // Beside this test program lie the other test programs of the build.
    const row rows[] = {
        {"test_common.exe", "test_common", true, true, "beside"},
        {"test_common", "test_common", false, false, "beside"},
        {"probe.exe", "probe", true, true, "path"},
        {"probe", "probe", true, false, "path"},
        {"probe.exe", "probe", false, true, "here"},
        // A name with a directory in it is never looked up along PATH.
        {"sub\\probe.exe", "sub/probe", true, true, "here"},
        {"probe.exe", "probe", false, false, ""},
        // The installed name wins over the disc's, which another package may own; in the
        // current directory only the disc's name counts.
        {"probe.exe", "brimdisc-probe", true, false, "path", "probe"},
        {"probe", "brimdisc-probe", true, false, "path", "probe"},
        {"probe.exe", "brimdisc-probe", false, true, ""},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    // The real build directory, where test_common must have been built for the "beside" rows to
    // pass.
    const std::string beside = std::filesystem::path(tb_own_executable_path()).parent_path().string();
    for (const row& r : rows) {
        temp_dir dir;
        if (r.on_path)
            write_script(dir, std::string("path/") + r.file, "exit 0\n");
        if (r.other_on_path)
            write_script(dir, std::string("path/") + r.other_on_path, "exit 0\n");
        if (r.here)
            write_script(dir, std::string("here/") + r.file, "exit 0\n");
        // Made for every row because the test enters it. The path directory exists only when a row
        // puts a program there, so the search also meets a PATH entry that is missing.
        std::filesystem::create_directories(dir.file("here"));
        // Replaces PATH completely, so programs installed on the machine cannot answer the search.
        scoped_env path("PATH", dir.file("path"));
        std::filesystem::current_path(dir.file("here"));
        const std::string found = tb_find_companion_program(r.name);
        // Goes back before anything is checked and before dir is destroyed, so the process never
        // stands in a deleted directory.
        std::filesystem::current_path(before);

        const std::string where = r.found;
        std::string expected;
        if (where == "beside")
            expected = beside + "/" + r.file;
        else if (!where.empty())
            expected = dir.file(where + "/" + r.file);
        EXPECT_EQ(found, expected) << r.name;
    }
}
