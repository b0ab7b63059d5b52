// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_path.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Checks the source that serves loose files below a directory prefix. Each test builds a small
// tree in a temporary directory, constructs tb_fileloader_path with a prefix that ends in a
// separator, and asks for names relative to it. A range with a length above zero must lie wholly
// inside the file, or the read fails with empty output. Letter case and the kind of slash make no
// difference, in the prefix or in the name.
struct range_case {
    uint32_t offset;
    uint32_t length;
    bool ok;
    std::string expected;
};

void PrintTo(const range_case& c, std::ostream* os)
{
    *os << c.offset << "+" << c.length;
}

class path_range : public testing::TestWithParam<range_case> {};

TEST_P(path_range, reads_exactly_the_range_or_fails)
{
    temp_dir dir;
    dir.write("f.bin", "0123456789");
    tb_fileloader_path source(dir.path() + "/");
    std::string out = "stale";
    EXPECT_EQ(source.read_range("f.bin", GetParam().offset, GetParam().length, out), GetParam().ok);
    EXPECT_EQ(out, GetParam().expected);
}

// The file has 10 bytes. 8+3 would need an eleventh, so the read fails outright instead of
// returning "89" as a pack would. Length 0 succeeds even at offset 50. The last case has a sum
// that does not fit in 32 bits and must still fail.
INSTANTIATE_TEST_SUITE_P(ranges, path_range,
                         testing::Values(range_case{0, 10, true, "0123456789"}, range_case{3, 4, true, "3456"},
                                         range_case{9, 1, true, "9"}, range_case{8, 3, false, ""},
                                         range_case{10, 1, false, ""}, range_case{0, 11, false, ""},
                                         range_case{0, 0, true, ""}, range_case{50, 0, true, ""},
                                         range_case{4000000000u, 4000000000u, false, ""}));

TEST(path_source, sizes_files_and_refuses_what_is_not_a_regular_file)
{
    temp_dir dir;
    dir.write("empty.txt", "");
    dir.write("five.txt", "12345");
    dir.write("sub/inner.txt", "x");
    // Opening a pipe can block until a writer appears, so the source has to reject it by type.
    ASSERT_TRUE(make_fifo(dir.file("pipe")));
    tb_fileloader_path source(dir.path() + "/");
    struct {
        const char* name;
        bool found;
        uint32_t size;
    } cases[] = {{"empty.txt", true, 0}, {"five.txt", true, 5}, {"sub/inner.txt", true, 1},
                 {"sub", false, 0},      {"pipe", false, 0},    {"missing.txt", false, 0}};
    for (const auto& c : cases) {
        // Starts at 99 to show that a failed get_size sets the size to 0.
        uint32_t size = 99;
        EXPECT_EQ(source.get_size(c.name, size), c.found) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        std::string out;
        // A zero-length read works as a test for existence: it succeeds for an empty file but
        // fails for a directory, a pipe or a missing name.
        EXPECT_EQ(source.read_range(c.name, 0, 0, out), c.found) << c.name;
    }
}

TEST(path_source, turns_backslashes_into_slashes_and_ignores_letter_case)
{
    temp_dir dir;
    dir.write("Lang_None/RES_NONE/Data/GFX/Start/Background.BMP", "pixels");
    // Registered as the disc's registry values write it, in another letter case.
    tb_fileloader_path source(dir.path() + "\\lang_none\\res_none\\data\\");
    for (const char* name : {"gfx/start/background.bmp", "GFX/START/BACKGROUND.BMP", "GFX/Start/Background.BMP",
                             "gfx\\start\\background.bmp"}) {
        std::string out;
        EXPECT_TRUE(source.read_range(name, 0, 6, out)) << name;
        EXPECT_EQ(out, "pixels") << name;
    }
    std::string out;
    // A name one letter short must not match, and a file must not be accepted as a directory in
    // the middle of a path.
    EXPECT_FALSE(source.read_range("gfx/start/background.bm", 0, 1, out));
    EXPECT_FALSE(source.read_range("gfx/start/background.bmp/x", 0, 1, out));
}

TEST(path_source, get_path_gives_the_absolute_path_that_exists)
{
    temp_dir dir;
    dir.write("Data/Movies/Intro.AVI", "movie");
    tb_fileloader_path source(dir.path() + "\\data\\");
    std::string path = "unchanged";
    ASSERT_TRUE(source.get_path("movies/intro.avi", path));
    // The result carries the spelling found on disk, not the lower case that was asked for.
    EXPECT_EQ(path, dir.file("Data/Movies/Intro.AVI"));
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());

    path = "unchanged";
    EXPECT_FALSE(source.get_path("movies/outro.avi", path));
    EXPECT_EQ(path, "unchanged");
}

TEST(path_source, get_path_normalises_a_relative_prefix)
{
    temp_dir dir;
    dir.write("a/b/f.txt", "f");
    dir.write("a/x/g.txt", "g");
    std::filesystem::path old = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is restored before the first
    // assertion can leave the test.
    std::filesystem::current_path(dir.path());
    // Reduces to a/b/: the dot is dropped and x is cancelled by the dot-dot after it. Writing
    // g.txt makes a/x a real directory.
    tb_fileloader_path source("a\\.\\x\\..\\b\\");
    std::string path;
    bool ok = source.get_path("f.txt", path);
    std::filesystem::current_path(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(path, dir.file("a/b/f.txt"));
}

TEST(path_source, get_path_fails_past_259_characters)
{
    temp_dir dir;
    // Pad the path so that the file's absolute path is exactly 259, then 260 characters.
    std::string base = dir.path() + "/";
    for (size_t length : {size_t(259), size_t(260)}) {
        // The 6 is the length of "/f.txt". With a base of 30 characters, 259 gives 223 times 'd',
        // and 30 + 223 + 6 is 259 again.
        std::string name = std::string(length - base.size() - 6, 'd') + "/f.txt";
        std::string sub = std::to_string(length);
        // Overwrites the first characters with the number, which keeps the length and gives each
        // round a directory of its own.
        name = sub + name.substr(sub.size());
        dir.write(name, "x");
        tb_fileloader_path source(base);
        std::string path;
        EXPECT_EQ(source.get_path(name, path), length == 259) << length;
        EXPECT_EQ(path.size(), length == 259 ? 259u : 0u);
    }
}
} // namespace
