// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_process.h"
#include "platform/system/tb_system.h"
#include "platform/system/tb_web_address.h"
#include "tests/platform/system/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using windows_test::scoped_variable;

const char* const privilege_child_variable = "BRIMDISC_TEST_CHILD_PRIVILEGE";

// Whether the shutdown privilege is enabled in this process's token.
bool shutdown_privilege_enabled()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    PRIVILEGE_SET wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Control = PRIVILEGE_SET_ALL_NECESSARY;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &wanted.Privilege[0].Luid);
    BOOL enabled = FALSE;
    const bool checked = PrivilegeCheck(token, &wanted, &enabled);
    CloseHandle(token);
    return checked && enabled;
}

// Run as the reboot command (the tests below set it): a child's token starts as a copy of its
// parent's, so its exit code tells whether the privilege was enabled while the command ran.
TEST(windows_child, reports_the_shutdown_privilege)
{
    if (!std::getenv(privilege_child_variable))
        GTEST_SKIP() << "runs only as the child of another test";
    std::_Exit(shutdown_privilege_enabled() ? 0 : 3);
}

// The configured command stands for the reboot, so no test restarts anything; around it the
// shutdown privilege is enabled and disabled again.
TEST(system_windows, a_restart_enables_the_shutdown_privilege_around_the_request)
{
    scoped_variable child(privilege_child_variable, "1");
    scoped_variable command("BRIMDISC_REBOOT_COMMAND",
                            tb_own_executable_path() + " --gtest_filter=windows_child.reports_the_shutdown_privilege");
    EXPECT_EQ(tb_request_restart(), tb_restart_result::requested);
    EXPECT_FALSE(shutdown_privilege_enabled()) << "disabled again afterwards";
}

TEST(system_windows, a_restart_command_that_fails_or_is_missing_is_a_failure)
{
    scoped_variable child(privilege_child_variable, std::nullopt);
    const std::string failing = tb_own_executable_path() + " --gtest_filter=windows_child.reports_and_exits";
    scoped_variable exit_code("BRIMDISC_TEST_CHILD_EXIT", "1");
    scoped_variable report("BRIMDISC_TEST_CHILD_REPORT", "NUL");
    for (const std::string& text : {failing, std::string("C:\\no\\such\\program.exe")}) {
        scoped_variable command("BRIMDISC_REBOOT_COMMAND", text);
        EXPECT_EQ(tb_request_restart(), tb_restart_result::failed) << text;
        EXPECT_FALSE(shutdown_privilege_enabled()) << text;
    }
}

// The system's own version, unless the environment names the one being installed on.
TEST(system_windows, the_version_is_the_systems_unless_one_is_given)
{
    {
        scoped_variable none("BRIMDISC_WINDOWS_VERSION", std::nullopt);
        tb_os_version version;
        version.major = 0;
        ASSERT_TRUE(tb_get_os_version(version));
        EXPECT_TRUE(version.nt_platform);
        EXPECT_GE(version.major, 5u);
        EXPECT_GT(version.build, 0u);
    }
    scoped_variable given("BRIMDISC_WINDOWS_VERSION", "win32 4.10.2222");
    tb_os_version version;
    ASSERT_TRUE(tb_get_os_version(version));
    EXPECT_FALSE(version.nt_platform);
    EXPECT_EQ(version.minor, 10u);
    EXPECT_EQ(version.build, 2222u);
}

// Only web pages reach the shell: anything else could make it run a program or open a file. An
// address with a blank or a quote could add arguments to the browser's command line.
TEST(web_address_windows, only_web_pages_are_opened)
{
    const std::vector<std::string> refused = {
        "file:///C:/Windows/System32/calc.exe",
        "C:\\Windows\\notepad.exe",
        "notepad.exe",
        "javascript:alert(1)",
        "ms-settings:",
        "\\\\server\\share\\setup.exe",
        "http://example.com/\" --new-window file:///C:/",
        "https://example.com/a b",
        "http://example.com/\r\nline",
        "",
    };
    for (const std::string& address : refused) {
        std::string failure;
        EXPECT_FALSE(tb_open_web_address(address, failure)) << address;
        EXPECT_EQ(failure, "not a web address: " + address);
    }
}

} // namespace
