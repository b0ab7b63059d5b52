// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_instance_guard.h"
#include "tests/platform/system/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name of the test's own, so that a player running on the machine is not disturbed.
std::string slot_name()
{
    return "\\\\.\\mailslot\\keltavar_brimdisc_test_" + std::to_string(GetCurrentProcessId());
}

// Whether a program could write to the mailslot: it is there only while somebody holds it.
bool slot_exists(const std::string& name)
{
    const HANDLE slot = CreateFileW(windows_test::wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (slot == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(slot);
    return true;
}

TEST(instance_guard_windows, the_mailslot_refuses_a_second_holder_until_the_first_is_gone)
{
    const std::string name = slot_name();
    {
        tb_instance_guard first(name);
        ASSERT_TRUE(first.is_valid());
        EXPECT_FALSE(first.is_taken());
        EXPECT_TRUE(slot_exists(name)) << "the mailslot itself holds the name";

        tb_instance_guard second(name);
        EXPECT_FALSE(second.is_valid());
        EXPECT_TRUE(second.is_taken());

        tb_instance_guard other(name + "_other");
        EXPECT_TRUE(other.is_valid()) << "another name is free";
    }
    EXPECT_FALSE(slot_exists(name));
    tb_instance_guard after(name);
    EXPECT_TRUE(after.is_valid());
}

// A bare name stands for the mailslot of that name.
TEST(instance_guard_windows, a_bare_name_is_a_mailslot_name)
{
    const std::string bare = "keltavar_brimdisc_bare_" + std::to_string(GetCurrentProcessId());
    tb_instance_guard guard(bare);
    ASSERT_TRUE(guard.is_valid());
    EXPECT_TRUE(slot_exists("\\\\.\\mailslot\\" + bare));
    EXPECT_TRUE(tb_instance_guard("\\\\.\\mailslot\\" + bare).is_taken());
}

} // namespace
