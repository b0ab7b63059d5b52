// SPDX-License-Identifier: GPL-3.0-or-later
// The registry and its handles over real directory, pack and memory sources.
#include "files/tb_fileloader_mem.h"
#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "files/tb_pack_writer.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Passes every call on and counts the reads, so a test can see which reads reach a source.
class counting_loader : public tb_fileloader {
public:
    // Takes over the loader, unlike a counter that refers to one, so a test can pass the result of
    // make_source straight in.
    explicit counting_loader(std::unique_ptr<tb_fileloader> inner) : inner_(std::move(inner)) {}
    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override
    {
        // Counts failed reads too, which the directory case below relies on.
        ++reads;
        return inner_->read_range(name, offset, length, out);
    }
    bool get_size(const std::string& name, uint32_t& size) override { return inner_->get_size(name, size); }
    bool get_path(const std::string& name, std::string& path) override { return inner_->get_path(name, path); }
    int reads = 0;

private:
    std::unique_ptr<tb_fileloader> inner_;
};

enum class kind { directory, pack };

// Puts one file into the test's directory, loose or in an archive, and opens a source on it. The
// source works on files in dir, so dir has to outlive it.
std::unique_ptr<tb_fileloader> make_source(const temp_dir& dir, kind k, const std::string& name,
                                           const std::string& data)
{
    if (k == kind::directory) {
        dir.write("loose/" + name, data);
        return std::make_unique<tb_fileloader_path>(dir.file("loose/"));
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(tb_write_pack(dir.file("data00.pak"), {{name, data}}));
    return std::make_unique<tb_fileloader_pack>(dir.file("data"));
}

class file_window : public testing::TestWithParam<kind> {};

// The window is the data of the last read, kept in the handle. A range that lies wholly inside it
// is answered from there; anything else goes to the source and replaces it. The read counts show
// which of the two happened.
TEST_P(file_window, reads_inside_the_window_touch_no_source)
{
    temp_dir dir;
    counting_loader source(make_source(dir, GetParam(), "f.bin", "0123456789"));
    tb_filesystem files;
    files.add_loader(&source);
    tb_file* file = files.open("f.bin");
    std::string out;
    ASSERT_TRUE(file->Read(out, 0, -1));
    EXPECT_EQ(out, "0123456789");
    ASSERT_TRUE(file->Read(out, 2, 3));
    EXPECT_EQ(out, "234");
    EXPECT_EQ(source.reads, 1);

    // Starts inside the window, ends past the file: a directory fails, a pack gives the rest.
    bool pack = GetParam() == kind::pack;
    // Bytes 8 to 12 of a file of ten: the window holds only the first two of them, so the source
    // has to decide.
    EXPECT_EQ(file->Read(out, 8, 5), pack);
    EXPECT_EQ(out, pack ? "89" : "");
    EXPECT_EQ(source.reads, 2);
    // The pack's answer became the window; the directory's failure emptied it.
    ASSERT_TRUE(file->Read(out, 8, 2));
    EXPECT_EQ(out, "89");
    // The pack's window is now bytes 8 and 9 and answers this read; the directory has no window
    // left and needs a third read.
    EXPECT_EQ(source.reads, pack ? 2 : 3);
    ASSERT_TRUE(file->Read(out, 1, 2));
    EXPECT_EQ(out, "12");
    // Both windows now hold just bytes 8 and 9, so bytes 1 and 2 cost one more read for either
    // source.
    EXPECT_EQ(source.reads, pack ? 3 : 4);

    file->drop_cache();
    ASSERT_TRUE(file->Read(out, 1, 2));
    // The same range as the read before, which the window would have answered; the extra read
    // shows that it was dropped.
    EXPECT_EQ(source.reads, pack ? 4 : 5);
}

// Zero bytes read is a success here and not a failure, and the caller's old text must still be
// cleared.
TEST_P(file_window, a_whole_read_of_an_empty_file_succeeds_with_no_data)
{
    temp_dir dir;
    auto source = make_source(dir, GetParam(), "empty.txt", "");
    tb_filesystem files;
    files.add_loader(source.get());
    std::string out = "stale";
    EXPECT_TRUE(files.open("empty.txt")->Read(out, 0, -1));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(files.open("empty.txt")->exists());
}

// Handles are kept by the exact spelling of the name, so two spellings give two handles, each with
// its own state; letter case is ignored only when the source looks for the file.
TEST_P(file_window, one_handle_per_name_and_other_letter_case_finds_the_same_file)
{
    temp_dir dir;
    auto source = make_source(dir, GetParam(), "gfx/a.bmp", "pixels");
    tb_filesystem files;
    files.add_loader(source.get());
    tb_file* lower = files.open("gfx/a.bmp");
    tb_file* upper = files.open("GFX/A.BMP");
    EXPECT_EQ(files.open("gfx/a.bmp"), lower);
    EXPECT_NE(upper, lower);
    std::string a, b;
    EXPECT_TRUE(lower->Read(a, 0, -1));
    EXPECT_TRUE(upper->Read(b, 0, -1));
    EXPECT_EQ(a, "pixels");
    EXPECT_EQ(b, "pixels");
}

INSTANTIATE_TEST_SUITE_P(sources, file_window, testing::Values(kind::directory, kind::pack),
                         [](const testing::TestParamInfo<kind>& info) {
                             return info.param == kind::directory ? "directory" : "pack";
                         });

TEST(file_sources, only_a_directory_answers_get_path)
{
    temp_dir dir;
    dir.write("loose/on_disk.txt", "d");
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"in_pack.txt", "p"}}));
    static const char memory_bytes[] = "m";
    tb_fileloader_mem memory;
    // The length of 1 leaves out the zero that ends the literal.
    memory.add_file("in_memory.txt", memory_bytes, 1);
    tb_fileloader_pack pack(dir.file("data"));
    tb_fileloader_path loose(dir.file("loose/"));
    tb_filesystem files;
    files.add_loader(&memory);
    files.add_loader(&pack);
    files.add_loader(&loose);
    struct {
        const char* name;
        bool exists;
    } cases[] = {{"in_pack.txt", true}, {"in_memory.txt", true}, {"nowhere.txt", false}};
    for (const auto& c : cases) {
        std::string path = "unchanged";
        EXPECT_EQ(files.open(c.name)->exists(), c.exists) << c.name;
        // On failure the caller's string must stay as it was, even for files that exist but have
        // no path of their own.
        EXPECT_FALSE(files.get_path(c.name, path)) << c.name;
        EXPECT_EQ(path, "unchanged") << c.name;
    }
    std::string path;
    EXPECT_TRUE(files.get_path("on_disk.txt", path));
    EXPECT_EQ(path, dir.file("loose/on_disk.txt"));
}

TEST(file_sources, the_missing_file_warning_ends_when_the_disc_comes_back)
{
    temp_dir dir;
    dir.write("disc/Lang_None/Res_None/Data/GFX/A.BMP", "disc one");
    dir.write("other/lang_none/RES_NONE/data/Gfx/a.bmp", "disc two");
    // Neither the letter case nor the backslashes match the directories made above, so each part
    // of the path has to be found without regard to case.
    tb_fileloader_path source(dir.path() + "\\disc\\lang_none\\res_none\\data\\");
    tb_filesystem files;
    files.add_loader(&source);
    tb_file* file = files.open("gfx/a.bmp");
    std::string out;
    ASSERT_TRUE(file->Read(out, 0, -1));
    // Otherwise the read after the disc is taken out would be answered from the window and would
    // not fail.
    file->drop_cache();

    std::filesystem::rename(dir.file("disc"), dir.file("away"));
    EXPECT_FALSE(file->Read(out, 0, -1));
    file->mark_missing();
    EXPECT_TRUE(files.has_missing());
    // Asked twice because a check that finds nothing must not end the warning.
    EXPECT_TRUE(files.has_missing());
    EXPECT_TRUE(file->is_missing());

    // Another disc, written in other letter case, goes in where the first was.
    std::filesystem::rename(dir.file("other"), dir.file("disc"));
    // The check finds the file and clears its missing mark by itself, before any client reads it
    // again.
    EXPECT_FALSE(files.has_missing());
    EXPECT_FALSE(file->is_missing());
    ASSERT_TRUE(file->Read(out, 0, -1));
    // The two discs hold different text, so this shows that the data comes from the new one and
    // not from anything kept of the first.
    EXPECT_EQ(out, "disc two");
}
} // namespace
