// SPDX-License-Identifier: GPL-3.0-or-later
// Files that fail to read: a damaged archive entry keeps the missing-file warning up and is read
// again no more than once a second, a disc put in after the start is found, archive series
// included, and each failure of a file is logged once, with the file's name.
#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "files/tb_pack_writer.h"
#include "gfx/tb_gfx_font.h"
#include "sound/tb_sfx_server_dsound.h"
#include "tests/support/damaged_entries.h"
#include "tests/support/fake_interface.h"
#include "tests/support/work_dir_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Passes every call on and counts the reads that reach the source.
class counting_loader : public tb_fileloader {
public:
    // Keeps only a reference, so the loader passed in has to outlive the counter.
    explicit counting_loader(tb_fileloader& inner) : inner_(inner) {}
    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override
    {
        // Counted before the call is passed on, so reads that fail are counted too.
        ++reads;
        return inner_.read_range(name, offset, length, out);
    }
    bool get_size(const std::string& name, uint32_t& size) override { return inner_.get_size(name, size); }
    bool get_path(const std::string& name, std::string& path) override { return inner_.get_path(name, path); }
    // Passed on as well, so that putting the counter in front of a loader does not cut it off from
    // being opened again.
    void retry_open() override { inner_.retry_open(); }
    int reads = 0;

private:
    tb_fileloader& inner_;
};

// One file that can always be sized; it reads only while readable is set (a disc that is
// cleaned, or swapped for a good one, while the warning is up).
class switchable_source : public tb_fileloader {
public:
    // Fails for any other name or while readable is off, with out left empty. A length past the
    // end is cut to what is there, but an offset beyond the content would make the string
    // constructor throw. With "0123456789", offset 2 and length 3 give "234".
    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override
    {
        ++reads;
        out.clear();
        if (name != "a.bin" || !readable)
            return false;
        out = std::string(content, offset, length);
        return true;
    }
    // Does not look at readable: the file exists by its size even while each read of it fails,
    // which is the state these tests need.
    bool get_size(const std::string& name, uint32_t& size) override
    {
        size = name == "a.bin" ? uint32_t(content.size()) : 0;
        return name == "a.bin";
    }
    bool get_path(const std::string&, std::string&) override { return false; }

    std::string content = "mended";
    bool readable = false;
    int reads = 0;
};

// A clock that runs only when a test moves it.
struct test_clock {
    uint32_t now = 5000;
    // The lambda refers to this object, so later changes to now are seen at once; the clock must
    // stay where it is after the call.
    void install(tb_filesystem& files)
    {
        files.set_clock([this] { return now; });
    }
};

// Moves on by one character after each hit, so overlapping hits count: "aa" is found twice in
// "aaa".
size_t count_of(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

const std::string content = "[settings]\nkey = value\n";

// The whole suite runs once for each kind of damage. Reads go from files_ through counter_ to
// pack_, so counter_ sees just those that the file handle did not answer by itself.
class damaged_pack_entry : public work_dir_test, public testing::WithParamInterface<damaged_entry> {
protected:
    void SetUp() override
    {
        work_dir_test::SetUp();
        dir_.write("data00.pak", build_zip({GetParam().entry}));
        // Made after the archive is written, because the pack looks for its series, data00.pak and
        // on, when it is constructed.
        pack_ = std::make_unique<tb_fileloader_pack>(dir_.file("data"));
        // The damage is in the entry and not in the archive: the pack must still open, or the
        // reads below would fail for another reason.
        ASSERT_EQ(pack_->count(), 1u);
        counter_ = std::make_unique<counting_loader>(*pack_);
        files_.add_loader(counter_.get());
        clock_.install(files_);
    }

    // Members are destroyed in reverse order, so files_ goes before the loaders it was given
    // pointers to, and counter_ before the pack it refers to.
    std::unique_ptr<tb_fileloader_pack> pack_;
    std::unique_ptr<counting_loader> counter_;
    tb_filesystem files_;
    test_clock clock_;
};

// The first read fails and starts the wait. After that both the client's reads and the warning's
// polls ask for the file, and together they may cause no more than about one read of the source a
// second.
TEST_P(damaged_pack_entry, stays_missing_and_is_read_at_most_once_a_second)
{
    tb_file* file = files_.open("gfx/hc01/config.ini");
    std::string out;
    ASSERT_TRUE(file->exists()) << "the entry can be sized";
    ASSERT_FALSE(file->Read(out, 0, -1));
    file->mark_missing();
    EXPECT_TRUE(files_.has_missing()) << "a file that cannot be read is as missing as one that is not there";

    // Ten seconds of a client that tries on every frame and a warning that polls every 300 ms.
    for (int ms = 0; ms < 10000; ms += 10) {
        clock_.now += 10;
        // Every second step, which makes 500 tries in the ten seconds; the polls below add 34.
        if (ms % 20 == 0) {
            EXPECT_FALSE(file->Read(out, 0, -1));
        }
        if (ms % 300 == 0) {
            EXPECT_TRUE(files_.has_missing());
        }
    }
    EXPECT_TRUE(file->is_missing());
    // One first read and about one retry for each of the ten seconds. The lower bound shows that
    // retries do happen, the upper one that the 534 requests do not each reach the archive.
    EXPECT_GE(counter_->reads, 9);
    EXPECT_LE(counter_->reads, 12) << "the damaged entry was inflated again and again";
}

// Fifty steps of 300 ms are 15 seconds, so the source is read again many times and fails in the
// same way; those repeats must not count as new failures.
TEST_P(damaged_pack_entry, the_failure_is_reported_once)
{
    tb_file* file = files_.open("gfx/hc01/config.ini");
    std::string out;
    int reports = 0;
    for (int i = 0; i < 50; ++i) {
        clock_.now += 300;
        EXPECT_FALSE(file->Read(out, 0, -1));
        // Adds 1 when there is a failure not yet reported and 0 otherwise; asking also marks it as
        // reported.
        reports += file->take_failure_report();
    }
    EXPECT_EQ(reports, 1);
}

std::vector<damaged_entry> kinds()
{
    return damaged_entries("gfx/hc01/config.ini", content);
}

// The text in what becomes part of the test's name, so it has to be unique among the kinds and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(kinds, damaged_pack_entry, testing::ValuesIn(kinds()),
                         [](const testing::TestParamInfo<damaged_entry>& info) {
                             return std::string(info.param.what);
                         });

// A file system with the one switchable source, on a clock of the test's own.
class switchable_file : public testing::Test {
protected:
    // The file system gets the address of source, which is declared before it and therefore
    // outlives it.
    switchable_file()
    {
        files.add_loader(&source);
        clock.install(files);
    }

    switchable_source source;
    tb_filesystem files;
    test_clock clock;
};

TEST_F(switchable_file, a_damaged_file_that_comes_good_is_found_within_a_second_and_read_once)
{
    tb_file* file = files.open("a.bin");
    std::string out;
    ASSERT_FALSE(file->Read(out, 0, -1));
    file->mark_missing();
    EXPECT_TRUE(files.has_missing());

    source.readable = true;
    int polls = 0;
    // The limit of 100 polls ends the loop with a failed check instead of a hang if the file is
    // never found.
    while (files.has_missing() && polls < 100) {
        clock.now += 300;
        ++polls;
    }
    // Three polls reach 900 ms, still inside the second; the fourth, at 1200 ms, is the first that
    // may read again.
    EXPECT_LE(polls, 4) << "found again only after " << polls * 300 << " ms";
    EXPECT_FALSE(file->is_missing());
    // Taken after the warning has ended, so the count already includes the check's successful
    // read; the client's read must then come from the data kept in the handle.
    const int reads = source.reads;
    ASSERT_TRUE(file->Read(out, 0, -1));
    EXPECT_EQ(out, "mended");
    EXPECT_EQ(source.reads, reads) << "the check's read is what the client gets";
}

TEST(file_failures, a_disc_taken_out_and_put_back_is_read_at_once)
{
    temp_dir dir;
    dir.write("disc/data/a.bmp", "picture");
    tb_fileloader_path source(dir.path() + "\\disc\\data\\");
    tb_filesystem files;
    files.add_loader(&source);
    test_clock clock;
    clock.install(files); // stands still: no waiting for a second to pass
    tb_file* file = files.open("a.bmp");
    std::string out;
    ASSERT_TRUE(file->exists());

    std::filesystem::rename(dir.file("disc"), dir.file("away"));
    EXPECT_FALSE(file->Read(out, 0, -1));
    file->mark_missing();
    EXPECT_TRUE(files.has_missing());
    std::filesystem::rename(dir.file("away"), dir.file("disc"));
    // The clock has not moved since the failed read. A file that was gone is found at the next
    // check, while one that is there but does not read has to wait out its second.
    EXPECT_FALSE(files.has_missing());
    ASSERT_TRUE(file->Read(out, 0, -1));
    EXPECT_EQ(out, "picture");
}

// Taking the report clears it, and the same failure does not raise it again. Only a successful
// read in between makes the next failure a new one.
TEST_F(switchable_file, a_failure_is_reported_again_when_it_changes)
{
    std::string out;

    tb_file* absent = files.open("b.bin");
    EXPECT_FALSE(absent->Read(out, 0, -1));
    EXPECT_TRUE(absent->take_failure_report());
    EXPECT_FALSE(absent->Read(out, 0, -1));
    EXPECT_FALSE(absent->take_failure_report());

    tb_file* file = files.open("a.bin");
    EXPECT_FALSE(file->take_failure_report()) << "nothing failed yet";
    EXPECT_FALSE(file->Read(out, 0, -1));
    EXPECT_TRUE(file->take_failure_report());
    // Without this step the handle would refuse the read by itself, and the test would not show
    // that a second failure from the source stays unreported.
    clock.now += tb_file::retry_interval_ms;
    EXPECT_FALSE(file->Read(out, 0, -1));
    EXPECT_FALSE(file->take_failure_report()) << "the same failure";

    source.readable = true;
    clock.now += tb_file::retry_interval_ms;
    EXPECT_TRUE(file->Read(out, 0, -1));
    EXPECT_FALSE(file->take_failure_report());
    // The whole file is in the handle after the good read; unless it is dropped, the next read
    // would succeed without asking the source.
    file->drop_cache();
    source.readable = false;
    EXPECT_FALSE(file->Read(out, 0, -1));
    EXPECT_TRUE(file->take_failure_report()) << "a new failure after a success";
}

// The wait after a failure belongs to the range that failed, so one bad spot does not block the
// rest of a file.
TEST_F(switchable_file, other_ranges_of_a_file_are_not_held_back)
{
    source.content = "0123456789";
    tb_file* file = files.open("a.bin");
    std::string out;
    EXPECT_FALSE(file->Read(out, 0, -1));
    source.readable = true;
    EXPECT_FALSE(file->Read(out, 0, -1)) << "the same range, within the second";
    // Bytes 2 to 4 were not asked for before, so this read goes to the source at once, with the
    // clock unmoved.
    EXPECT_TRUE(file->Read(out, 2, 3));
    EXPECT_EQ(out, "234");
}

TEST(file_failures, an_archive_series_that_was_not_there_is_looked_for_again)
{
    temp_dir dir;
    tb_fileloader_pack pack(dir.file("data"));
    ASSERT_EQ(pack.count(), 0u);
    tb_filesystem files;
    files.add_loader(&pack);
    tb_file* file = files.open("gfx/hc01/config.ini");
    std::string out;
    ASSERT_FALSE(file->Read(out, 0, -1));
    file->mark_missing();
    EXPECT_TRUE(files.has_missing());
    // The check above found no archive, and that leaves the pack empty but able to look again.
    EXPECT_EQ(pack.count(), 0u);

    // The disc goes in.
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"gfx/hc01/config.ini", content}}));
    // Both archives have to be there before the next check, since a series that has opened is not
    // extended later.
    ASSERT_TRUE(tb_write_pack(dir.file("data01.pak"), {{"gfx/other.bmp", "x"}}));
    // The check itself makes the pack look for its series again; no client has to read first.
    EXPECT_FALSE(files.has_missing());
    EXPECT_EQ(pack.count(), 2u);
    ASSERT_TRUE(file->Read(out, 0, -1));
    EXPECT_EQ(out, content);
}

// The counterpart of the test above: the pack keeps the archives it found when it opened.
// data01.pak comes later, so b.txt stays missing and the count stays at 1.
TEST(file_failures, a_series_that_opened_is_not_looked_for_again)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"a.txt", "a"}}));
    tb_fileloader_pack pack(dir.file("data"));
    ASSERT_EQ(pack.count(), 1u);
    tb_filesystem files;
    files.add_loader(&pack);
    files.open("b.txt")->mark_missing();
    ASSERT_TRUE(tb_write_pack(dir.file("data01.pak"), {{"b.txt", "b"}}));
    EXPECT_TRUE(files.has_missing());
    EXPECT_EQ(pack.count(), 1u);
}

// The clients' lines for a file they cannot read: once per failure, with the file's name.
class failure_lines : public work_dir_test {
protected:
    void SetUp() override
    {
        work_dir_test::SetUp();
        // Two damaged entries in one archive, each with the first kind of damage; which kind it is
        // does not matter to the log lines.
        dir_.write("data00.pak", build_zip({damaged_entries("gfx/tm01/back.bmp", "BM picture")[0].entry,
                                            damaged_entries("sound/tick.wav", "RIFF sound")[0].entry}));
        pack_ = std::make_unique<tb_fileloader_pack>(dir_.file("data"));
        files_.add_loader(pack_.get());
        clock_.install(files_);
    }

    std::unique_ptr<tb_fileloader_pack> pack_;
    tb_filesystem files_;
    test_clock clock_;
};

// The texture's own reading, with nothing drawn.
class reading_texture : public tb_gfx_texture {
public:
    using tb_gfx_texture::tb_gfx_texture;
    // Asking for the image is what makes the base class read the file, so each call is one more
    // try.
    bool prepare() override { return get_image() != nullptr; }
    bool is_prepared() override { return image_ != nullptr; }
    void draw_fullscreen() override {}
    uint32_t blit_rect(int32_t, int32_t, const tb_rect&, bool) override { return 0; }
    uint32_t blit(int32_t, int32_t, bool) override { return 0; }
    uint32_t draw_section(float, float, float, float, float, float, bool) override { return 0; }
    uint32_t draw(float, float, bool) override { return 0; }
};

// 200 frames of 16 ms are 3.2 seconds, long enough for the damaged file to be tried again from the
// source several times. Damaged and absent files must each leave a single line.
TEST_F(failure_lines, a_texture_names_its_file_once_per_failure)
{
    fake_gfx gfx(640, 480);
    reading_texture damaged(&gfx, files_.open("gfx/tm01/back.bmp"));
    reading_texture absent(&gfx, files_.open("gfx/tm01/none.bmp"));
    for (int frame = 0; frame < 200; ++frame) {
        clock_.now += 16;
        EXPECT_FALSE(damaged.prepare());
        EXPECT_FALSE(absent.prepare());
    }
    EXPECT_TRUE(damaged.file()->is_missing());
    const std::string text = log();
    EXPECT_EQ(count_of(text, "LOG_WARNING: tb_gfx_texture, file.Read, gfx/tm01/back.bmp - FILE:"), 1u) << text;
    EXPECT_EQ(count_of(text, "LOG_WARNING: tb_gfx_texture, file.Read, gfx/tm01/none.bmp - FILE:"), 1u) << text;
    // The total rules out further warnings in other words or from other places.
    EXPECT_EQ(count_of(text, "LOG_WARNING"), 2u) << text;
}

TEST_F(failure_lines, a_sound_clip_names_its_file_once_per_failure)
{
    tb_sound_device_settings settings;
    settings.offline_rate = 48000;
    tb_sfx_server_dsound server(nullptr, settings);
    auto damaged = server.create_clip(files_.open("sound/tick.wav"));
    auto absent = server.create_clip(files_.open("sound/none.wav"));
    // Twenty steps of 100 ms are two seconds, so the wait after a failure runs out during the loop
    // and the later failures are repeats.
    for (int i = 0; i < 20; ++i) {
        clock_.now += 100;
        EXPECT_FALSE(damaged->play(0));
        EXPECT_FALSE(absent->play(0));
    }
    const std::string text = log();
    EXPECT_EQ(count_of(text, "LOG_WARNING: tb_avclip_sfx_dsound, file.Read, sound/tick.wav - FILE:"), 1u) << text;
    EXPECT_EQ(count_of(text, "LOG_WARNING: tb_avclip_sfx_dsound, file.Read, sound/none.wav - FILE:"), 1u) << text;
}

// The archive holds neither font file. The handle remembers that the failure was reported, so the
// second load fails without a second line.
TEST_F(failure_lines, the_font_names_its_file_once_per_failure)
{
    fake_gfx gfx(640, 480);
    tb_gfx_font font(&gfx, files_.open("gfx/general.fnt"), files_.open("gfx/general.ppm"));
    EXPECT_FALSE(font.load());
    EXPECT_FALSE(font.load());
    const std::string text = log();
    EXPECT_EQ(count_of(text, "LOG_WARNING: fnt_file.Read, gfx/general.fnt - FILE:"), 1u) << text;
}

} // namespace
