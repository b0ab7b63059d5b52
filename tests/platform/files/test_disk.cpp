// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disk.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Listings are trusted at once here; the default waits out coarse file-system clocks.
constexpr int64_t no_settle = 0;

// Each path is asked for through the real directory, with only the spelling varied. A doubled
// slash and a "." component are passed over, while a name cut short by one letter, or a wrong
// directory at any depth, is a miss and not a nearest match.
TEST(disk_finder, finds_every_component_in_any_letter_case)
{
    temp_dir dir;
    dir.write("Res_640x480/DATA/gfx/TM01/Back.BMP", "x");
    tb_disk_finder finder(no_settle);
    struct {
        std::string asked;
        bool found;
    } cases[] = {
        {"res_640x480/data/GFX/tm01/back.bmp", true},   {"RES_640X480/Data/Gfx/Tm01/BACK.bmp", true},
        {"Res_640x480/DATA/gfx/TM01/Back.BMP", true},   {"res_640x480//data/./gfx/tm01/back.bmp", true},
        {"res_640x480/data/gfx/tm01/back.bm", false},   {"res_640x480/data/gfx/tm02/back.bmp", false},
        {"res_1024x768/data/gfx/tm01/back.bmp", false},
    };
    for (const auto& c : cases) {
        std::string found;
        EXPECT_EQ(finder.find(dir.file(c.asked), found), c.found) << c.asked;
        if (c.found) {
            EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
        }
    }
    // The path handed back has the spelling on the disk, not the one asked for, so it can be
    // opened where names are case-sensitive.
    std::string found;
    ASSERT_TRUE(finder.find(dir.file("res_640x480/data/gfx/tm01/back.bmp"), found));
    EXPECT_EQ(found, dir.file("Res_640x480/DATA/gfx/TM01/Back.BMP"));
}

TEST(disk_finder, repeated_misses_use_the_cached_listings)
{
    temp_dir dir;
    dir.write("DATA/GFX/a.bmp", "x");
    tb_disk_finder finder(no_settle);
    std::string found;
    EXPECT_FALSE(finder.find(dir.file("data/gfx/missing.bmp"), found));
    // The first miss has to read the directories on the way down; its count is the mark the later
    // lookups are measured against.
    uint64_t after_first = finder.listings_read();
    EXPECT_GT(after_first, 0u);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(finder.find(dir.file("data/gfx/missing.bmp"), found));
    // A hit on another name in the same directory is answered from the same listings, so the count
    // still stands at the first miss's value.
    EXPECT_TRUE(finder.find(dir.file("data/gfx/A.BMP"), found));
    EXPECT_EQ(finder.listings_read(), after_first);

    // A file that appears changes its directory, whose listing is then read again.
    dir.write("DATA/GFX/Missing.BMP", "y");
    ASSERT_TRUE(finder.find(dir.file("data/gfx/missing.bmp"), found));
    EXPECT_EQ(found, dir.file("DATA/GFX/Missing.BMP"));
    EXPECT_GT(finder.listings_read(), after_first);
}

TEST(disk_finder, a_listing_from_just_after_a_change_is_read_again)
{
    temp_dir dir;
    dir.write("DATA/a.bmp", "x");
    tb_disk_finder finder; // default settle time: everything here changed just now
    std::string found;
    EXPECT_TRUE(finder.find(dir.file("data/a.bmp"), found));
    uint64_t first = finder.listings_read();
    EXPECT_TRUE(finder.find(dir.file("data/a.bmp"), found));
    // Nothing changed between the two lookups, but a listing taken so soon after a change could
    // hide a second change with the same time stamp, so it is not relied on.
    EXPECT_GT(finder.listings_read(), first);
}

TEST(disk_finder, a_disc_taken_out_and_another_put_in_is_found_again)
{
    temp_dir dir;
    dir.write("cd/Disc/DATA/A.BMP", "one");
    dir.write("spare/disc/Data/Gfx/b.bmp", "two");
    tb_disk_finder finder(no_settle);
    std::string found;
    ASSERT_TRUE(finder.find(dir.file("cd/disc/data/a.bmp"), found));

    // Only the directory above the disc loses a name here; the listings cached for Disc and DATA
    // must not answer for a path that is gone.
    std::filesystem::rename(dir.file("cd/Disc"), dir.file("out"));
    EXPECT_FALSE(finder.find(dir.file("cd/disc/data/a.bmp"), found));

    std::filesystem::rename(dir.file("spare/disc"), dir.file("cd/disc"));
    // The new disc sits at the same path but for letter case and has no a.bmp in its Data, so a
    // hit here could only come from the old disc's listings.
    EXPECT_FALSE(finder.find(dir.file("cd/disc/data/a.bmp"), found));
    ASSERT_TRUE(finder.find(dir.file("cd/DISC/data/gfx/B.bmp"), found));
    EXPECT_EQ(found, dir.file("cd/disc/Data/Gfx/b.bmp"));

    std::filesystem::remove_all(dir.file("cd/disc"));
    // The first disc returns under its old spelling, and the path found has to follow it from
    // "disc" back to "Disc".
    std::filesystem::rename(dir.file("out"), dir.file("cd/Disc"));
    ASSERT_TRUE(finder.find(dir.file("cd/disc/data/a.bmp"), found));
    EXPECT_EQ(found, dir.file("cd/Disc/DATA/A.BMP"));
}

// A backslash in a path on this system is part of a name where a name holding it exists as
// written; elsewhere, and throughout a path with a drive letter, it separates names, as the
// player's own parts of its paths ("res_none\\data\\") use it.
TEST(disk_paths, a_backslash_separates_names_unless_a_name_holds_it)
{
    temp_dir dir;
    dir.write("disc \\ x/lang_none/res_none/data/a.bmp", "a");
    dir.write("a\\b", "a file whose name holds a backslash");
    dir.write("a/c", "c");
    const std::string d = dir.path();
    const struct {
        std::string path, native;
    } cases[] = {
        {d + "/disc \\ x/lang_none/res_none\\data\\a.bmp", d + "/disc \\ x/lang_none/res_none/data/a.bmp"},
        {d + "/disc \\ x\\lang_none\\", d + "/disc \\ x/lang_none/"},
        {d + "/disc \\ x", d + "/disc \\ x"},
        {d + "/a\\b", d + "/a\\b"},
        {d + "/a\\c", d + "/a/c"},
        {d + "/gone \\ x\\a.bmp", d + "/gone / x/a.bmp"},
        {"D:\\disc \\ x\\lang_none\\", "D:/disc / x/lang_none/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tb_disk::native_path(c.path), c.native) << c.path;
}

TEST(disk_paths, backslashes_become_slashes_and_absolute_paths_are_normalised)
{
    // A "C" without a colon is an ordinary directory name, not a drive letter.
    EXPECT_EQ(tb_disk::native_path("C\\data\\gfx/a.bmp"), "C/data/gfx/a.bmp");
    std::string out = "unchanged";
    ASSERT_TRUE(tb_disk::absolute_path("/a/./b/../c", out, 260));
    EXPECT_EQ(out, "/a/c");
    ASSERT_TRUE(tb_disk::absolute_path("rel/f", out, 260));
    EXPECT_EQ(out, (std::filesystem::current_path() / "rel/f").string());
    out = "unchanged";
    // The slash and 259 letters make 260 characters, which a limit of 260 already refuses. The
    // output keeps its old value on failure.
    EXPECT_FALSE(tb_disk::absolute_path("/" + std::string(259, 'x'), out, 260));
    EXPECT_EQ(out, "unchanged");
}

TEST(disk_paths, lists_the_regular_files_below_a_directory)
{
    temp_dir dir;
    dir.write("data/b.txt", "");
    dir.write("data/A/c.bmp", "");
    dir.write("data/A/Z/d.wav", "");
    std::filesystem::create_directories(dir.file("data/empty"));
    std::vector<std::string> names;
    ASSERT_TRUE(tb_disk::list_files(dir.file("data"), names));
    // The order is by bytes over the whole relative path: "A/Z" comes before "A/c" because Z
    // (0x5A) is less than c (0x63). The empty directory adds no entry.
    EXPECT_EQ(names, (std::vector<std::string>{"A/Z/d.wav", "A/c.bmp", "b.txt"}));
    EXPECT_FALSE(tb_disk::list_files(dir.file("nothing"), names));
}
} // namespace
