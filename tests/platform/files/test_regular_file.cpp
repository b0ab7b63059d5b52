// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_regular_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Takes one file class through its modes and reads the results back, partly through the class and
// partly through the test directory. The append handle is closed at the end of its block before
// the file is opened again, so the second opening sees the content and size the first one left. A
// last test tells apart the reasons an opening can fail: a name already taken, a folder that is
// not there, and a missing file.
TEST(regular_file, appends_reads_at_an_offset_and_replaces_its_content)
{
    temp_dir dir;
    const std::string path = dir.file("log.txt");
    {
        tb_regular_file file(path, tb_regular_file::mode::append);
        ASSERT_TRUE(file.is_valid()) << file.failure();
        EXPECT_EQ(file.size(), 0u);
        EXPECT_TRUE(file.write("first\n"));
        std::string part;
        EXPECT_TRUE(file.read_at(2, 3, part));
        EXPECT_EQ(part, "rst");
        // A read moves nothing a write relies on: lines still go to the end.
        EXPECT_TRUE(file.write("second\n"));
        // Counts what was written since the opening: 6 bytes and then 7.
        EXPECT_EQ(file.current_size(), 13u);
        // Only 3 of the 13 bytes lie past offset 10; a short read at the end succeeds with what
        // there is.
        EXPECT_TRUE(file.read_at(10, 100, part));
        EXPECT_EQ(part, "nd\n");
    }
    {
        tb_regular_file file(path, tb_regular_file::mode::append);
        ASSERT_TRUE(file.is_valid());
        EXPECT_EQ(file.size(), 13u);
        EXPECT_TRUE(file.replace("kept\n"));
        // Has to land after the 5 new bytes, not at the old end of 13, which would leave a gap.
        EXPECT_TRUE(file.write("after\n"));
    }
    EXPECT_EQ(dir.read("log.txt"), "kept\nafter\n");
    std::string all;
    EXPECT_TRUE(tb_regular_file(path, tb_regular_file::mode::read).read_all(100, all));
    EXPECT_EQ(all, "kept\nafter\n");
    // The file holds 11 bytes; over the limit the read fails instead of returning the first 5.
    EXPECT_FALSE(tb_regular_file(path, tb_regular_file::mode::read).read_all(5, all));
}

TEST(regular_file, a_new_file_never_takes_a_name_that_is_there)
{
    temp_dir dir;
    const std::string path = dir.file("shot.png");
    {
        tb_regular_file first(path, tb_regular_file::mode::create_new);
        ASSERT_TRUE(first.is_valid()) << first.failure();
        EXPECT_FALSE(first.is_taken());
        EXPECT_TRUE(first.write("first"));
    }
    tb_regular_file second(path, tb_regular_file::mode::create_new);
    EXPECT_FALSE(second.is_valid());
    EXPECT_TRUE(second.is_taken());
    EXPECT_FALSE(second.failure().empty());
    EXPECT_FALSE(second.write("second"));
    EXPECT_EQ(dir.read("shot.png"), "first");

    tb_regular_file nowhere(dir.file("no folder/shot.png"), tb_regular_file::mode::create_new);
    EXPECT_FALSE(nowhere.is_valid());
    // Not taken, so a caller looking for a free name can tell that another name in this folder
    // would not help.
    EXPECT_FALSE(nowhere.is_taken());
    EXPECT_FALSE(nowhere.failure().empty());
    tb_regular_file missing(dir.file("missing.txt"), tb_regular_file::mode::read);
    EXPECT_TRUE(missing.is_missing());
    EXPECT_FALSE(missing.is_valid());
}

} // namespace
