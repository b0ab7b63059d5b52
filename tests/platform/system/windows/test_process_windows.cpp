// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_process.h"
#include "tests/platform/system/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <vector>

namespace {

using windows_test::child_exit_variable;
using windows_test::child_filter;
using windows_test::child_report_variable;
using windows_test::scoped_variable;
using windows_test::temp_folder;

// Each argument's bytes in hex, one a line, so that blanks, quotes and backslashes come back as
// they arrived.
std::string hex_line(const std::string& text)
{
    std::string out;
    char digits[3];
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out + "\n";
}

// Run as the child (the others start it): writes the arguments that the C runtime parsed from
// its command line, after the program's name and the filter, and exits with the code asked for.
TEST(windows_child, reports_and_exits)
{
    const char* report = std::getenv(child_report_variable);
    const char* exit_code = std::getenv(child_exit_variable);
    if (!report || !exit_code)
        GTEST_SKIP() << "runs only as the child of another test";
    std::string lines;
    for (int i = 2; i < __argc; ++i)
        lines += hex_line(windows_test::narrow(__wargv[i]));
    std::ofstream(std::filesystem::path(windows_test::wide(report)), std::ios::binary) << lines;
    std::fflush(nullptr);
    std::_Exit(std::atoi(exit_code));
}

class process_windows : public ::testing::Test {
protected:
    // The child's arguments as it received them, after running it with args and exit code.
    bool run_child(const std::vector<std::string>& args, int code, int& exit_code, std::string& received)
    {
        scoped_variable report(child_report_variable, report_);
        scoped_variable exit(child_exit_variable, std::to_string(code));
        std::vector<std::string> all = {"child.exe", child_filter};
        all.insert(all.end(), args.begin(), args.end());
        if (!tb_run_process(tb_own_executable_path(), all, exit_code))
            return false;
        std::ifstream in(std::filesystem::path(windows_test::wide(report_)), std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    temp_folder dir_;
    std::string report_ = dir_.file("report.txt");
};

// What the child's C runtime reads back is what we passed, whatever blanks, quotes and
// backslashes (the runs before a quote are the hard part) the arguments hold.
TEST_F(process_windows, arguments_arrive_as_they_were_given)
{
    const std::vector<std::string> args = {
        "plain",
        "",
        "two words",
        "say \"hi\"",
        "trailing\\",
        "C:\\a folder\\",
        "back\\\\\"slash",
        "\\\\server\\share",
        "\\\"",
        "tab\there",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
        "&|<>^%PATH%",
    };
    int exit_code = -1;
    std::string received;
    ASSERT_TRUE(run_child(args, 0, exit_code, received));
    std::string expected;
    for (const std::string& arg : args)
        expected += hex_line(arg);
    EXPECT_EQ(received, expected);
    EXPECT_EQ(exit_code, 0);
}

TEST_F(process_windows, the_exit_code_comes_back_whole)
{
    for (int code : {0, 1, 7, 255, 1000}) {
        int exit_code = -1;
        std::string received;
        ASSERT_TRUE(run_child({}, code, exit_code, received)) << code;
        EXPECT_EQ(exit_code, code);
    }
}

// Only programs run: a batch file would run through the command interpreter, and a file that is
// no program cannot run at all, so the caller can do without it (the start program then sets
// up the disc itself).
TEST_F(process_windows, only_windows_programs_run)
{
    const std::string own = tb_own_executable_path();
    EXPECT_TRUE(tb_runs_here(own));

    const std::string batch = dir_.file("setup.bat");
    const std::string text = dir_.file("setup.exe");
    std::ofstream(std::filesystem::path(windows_test::wide(batch))) << "@echo off\r\nexit 3\r\n";
    std::ofstream(std::filesystem::path(windows_test::wide(text))) << "not a program";
    for (const std::string& path : {batch, text}) {
        EXPECT_FALSE(tb_runs_here(path)) << path;
        int exit_code = -1;
        EXPECT_FALSE(tb_run_process(path, {"setup.exe"}, exit_code)) << path;
        EXPECT_EQ(exit_code, -1) << path;
        EXPECT_FALSE(tb_start_process(path, {"setup.exe"})) << path;
    }
    EXPECT_FALSE(tb_runs_here(dir_.path()));
    EXPECT_FALSE(tb_runs_here(dir_.file("missing.exe")));
}

// The disc's names use backslashes; found relative to the working directory or as written.
TEST_F(process_windows, programs_are_found_by_the_discs_names)
{
    const std::string own = tb_own_executable_path();
    const std::string folder = dir_.file("setup");
    ASSERT_TRUE(CreateDirectoryW(windows_test::wide(folder).c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(windows_test::wide(own).c_str(), windows_test::wide(folder + "\\setup.exe").c_str(), TRUE));

    EXPECT_EQ(tb_find_program("setup\\setup.exe", dir_.path()), folder + "\\setup.exe");
    EXPECT_EQ(tb_find_program("setup/setup.exe", dir_.path() + "\\"), folder + "\\setup.exe");
    EXPECT_EQ(tb_find_program(folder + "\\setup.exe", "D:\\elsewhere"), folder + "\\setup.exe");
    EXPECT_EQ(tb_find_program("setup\\missing.exe", dir_.path()), "");
    EXPECT_EQ(tb_find_program("", dir_.path()), "");

    // Named relative to the directory it starts in, as the start program names the disc's.
    scoped_variable report(child_report_variable, report_);
    scoped_variable exit(child_exit_variable, "5");
    int exit_code = -1;
    ASSERT_TRUE(tb_run_process("setup\\setup.exe", {"setup.exe", child_filter}, exit_code, dir_.path()));
    EXPECT_EQ(exit_code, 5);
}

TEST_F(process_windows, the_own_executable_is_an_absolute_exe_path)
{
    const std::string own = tb_own_executable_path();
    ASSERT_GE(own.size(), 7u);
    EXPECT_EQ(own.substr(1, 2), ":\\") << own;
    EXPECT_EQ(own.substr(own.size() - 4), ".exe") << own;
    EXPECT_EQ(tb_find_program_in_path(own), own);
}

} // namespace
