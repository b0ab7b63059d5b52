// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_setup.h"

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The store's prefixes end in exactly one separator, whatever the directory's name ends in: the
// player joins "gfx/..." to them. A drive's or the system's root ends in its own separator.
TEST(directory_prefix, ends_in_one_separator_for_a_root_a_folder_and_a_folder_written_with_one)
{
    temp_dir dir;
    dir.write("disc/lang_none/x.txt", "x");
    const std::string disc = dir.file("disc");
    const std::string root = std::filesystem::current_path().root_path().string();
    const std::string cases[] = {disc, disc + "/", root};
    for (const std::string& directory : cases) {
        const std::string prefix = tb_directory_prefix(directory);
        ASSERT_FALSE(prefix.empty()) << directory;
        const std::string before_last = prefix.substr(0, prefix.size() - 1);
        EXPECT_TRUE(prefix.back() == '/' || prefix.back() == '\\') << prefix;
        EXPECT_FALSE(!before_last.empty() && (before_last.back() == '/' || before_last.back() == '\\'))
            << directory << " -> " << prefix;
    }
    EXPECT_EQ(tb_directory_prefix(root), root);
}

} // namespace
