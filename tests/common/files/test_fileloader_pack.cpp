// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "files/tb_pack_writer.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Writes real archives into a temporary directory, opens them through tb_fileloader_pack and
// checks the count, the sizes and the bytes that come back. Well-formed archives come from
// tb_write_pack, while build_zip supplies entries whose headers or checksums disagree with their
// data. The parameterised suites run one test body over a table of case structs, and PrintTo gives
// each case a short form for failure messages. Archives go onto disk before the source over them
// is constructed, because count is expected to be settled by then.
std::string read_all(tb_fileloader& loader, const std::string& name, bool* ok = nullptr)
{
    std::string out;
    // UINT32_MAX means "to the end": the pack source cuts a length that runs past the entry, so no
    // size is needed first.
    bool result = loader.read_range(name, 0, UINT32_MAX, out);
    if (ok)
        *ok = result;
    return out;
}

struct series_case {
    std::vector<uint32_t> numbers; // archives written, each holding "a.txt" = "copy N"
    // Length of the unbroken run that starts at 0, not the number of files written: {0, 2} gives 1
    // because archive 1 is missing.
    uint32_t count;
    std::string expected; // empty: not found
};

void PrintTo(const series_case& c, std::ostream* os)
{
    *os << "archives";
    for (uint32_t n : c.numbers)
        *os << " " << n;
}

class pack_series : public testing::TestWithParam<series_case> {};

TEST_P(pack_series, opens_up_to_the_first_gap_and_the_highest_number_wins)
{
    temp_dir dir;
    // Each archive holds the shared name "a.txt", which shows whose copy wins, and a name of its
    // own, which shows whether that archive was opened at all.
    for (uint32_t n : GetParam().numbers) {
        std::string name = "copy " + std::to_string(n);
        ASSERT_TRUE(tb_write_pack(tb_fileloader_pack::archive_name(dir.file("data"), n),
                                  {{"a.txt", name}, {name + ".txt", name}}));
    }
    tb_fileloader_pack pack(dir.file("data"));
    EXPECT_EQ(pack.count(), GetParam().count);
    bool ok = false;
    EXPECT_EQ(read_all(pack, "a.txt", &ok), GetParam().expected);
    // An empty expected text can stand for "not found" because no archive here stores an empty
    // a.txt.
    EXPECT_EQ(ok, !GetParam().expected.empty());
    for (uint32_t n : GetParam().numbers) {
        uint32_t size = 0;
        // An archive beyond the gap must stay invisible. With {0, 2} the count is 1, so "copy
        // 0.txt" is found (0 < 1) and "copy 2.txt" is not.
        EXPECT_EQ(pack.get_size("copy " + std::to_string(n) + ".txt", size), n < GetParam().count) << n;
    }
}

// {1, 2} opens nothing because the run has to begin at 0. Twelve archives take the numbers to two
// digits, where 11 must still rank above 9.
INSTANTIATE_TEST_SUITE_P(series, pack_series,
                         testing::Values(series_case{{0, 1}, 2, "copy 1"}, series_case{{0, 2}, 1, "copy 0"},
                                         series_case{{1, 2}, 0, ""}, series_case{{}, 0, ""},
                                         series_case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12, "copy 11"}));

// Fills the run from 0 to 99 without a gap, so all hundred archives must open and the entry of
// number 99 must hide the other ninety-nine.
TEST(pack_source, the_series_ends_after_archive_99)
{
    temp_dir dir;
    for (uint32_t n = 0; n < 100; ++n)
        ASSERT_TRUE(tb_write_pack(tb_fileloader_pack::archive_name(dir.file("d"), n), {{"n", std::to_string(n)}}));
    tb_fileloader_pack pack(dir.file("d"));
    EXPECT_EQ(pack.count(), 100u);
    EXPECT_EQ(read_all(pack, "n"), "99");
}

TEST(pack_source, reads_what_the_writer_wrote)
{
    // The CRLF pairs must survive unchanged, the empty file has a size but no bytes, and 3 MiB of
    // zeros deflates to a tiny fraction, so inflating it yields far more output than input.
    const std::vector<tb_pack_file> files = {{"gfx/start/config.ini", "[a]\r\nb=1\r\n"},
                                             {"empty.txt", ""},
                                             {"big.bin", pattern_bytes(300 * 1024, 7)},
                                             {"zeros.bin", std::string(3 * 1024 * 1024, '\0')}};
    // Stored and deflated entries must be indistinguishable to a caller, so the same files go
    // through both.
    for (auto how : {tb_pack_writer::method::stored, tb_pack_writer::method::deflated}) {
        temp_dir dir;
        ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), files, how));
        tb_fileloader_pack pack(dir.file("data"));
        ASSERT_EQ(pack.count(), 1u);
        for (const tb_pack_file& f : files) {
            // Starts at 1 so that the 0 expected for empty.txt can only come from get_size writing
            // it.
            uint32_t size = 1;
            EXPECT_TRUE(pack.get_size(f.name, size));
            EXPECT_EQ(size, f.data.size());
            bool ok = false;
            EXPECT_EQ(read_all(pack, f.name, &ok), f.data) << f.name;
            EXPECT_TRUE(ok);
        }
    }
}

// Two archives of the same files are written under different names, so neither the archive's own
// name nor the moment of writing may show in the bytes.
TEST(pack_writer, the_same_files_give_the_same_bytes)
{
    temp_dir dir;
    const std::vector<tb_pack_file> files = {{"a", "alpha"}, {"b/c", pattern_bytes(5000, 1)}};
    ASSERT_TRUE(tb_write_pack(dir.file("one.pak"), files));
    ASSERT_TRUE(tb_write_pack(dir.file("two.pak"), files));
    EXPECT_EQ(dir.read("one.pak"), dir.read("two.pak"));
    // Without this, two empty files would pass the comparison above.
    EXPECT_FALSE(dir.read("one.pak").empty());
}

// Writing an archive with no entries succeeds, but the source treats it like a missing one: data00
// stops the run at 0 and the good data01 is not reached.
TEST(pack_writer, an_archive_without_entries_ends_a_series)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {}));
    ASSERT_TRUE(tb_write_pack(dir.file("data01.pak"), {{"a", "one"}}));
    EXPECT_EQ(tb_fileloader_pack(dir.file("data")).count(), 0u);
}

TEST(pack_writer, refuses_names_a_zip_cannot_hold)
{
    temp_dir dir;
    // The explicit length 3 keeps the NUL inside the second name, since a plain literal would end
    // there. The third name is longer than the 65535 bytes that a zip's 16-bit name length can
    // express.
    for (const std::string& name : {std::string(), std::string("a\0b", 3), std::string(70000, 'x')}) {
        tb_pack_writer writer(dir.file("bad.pak"));
        EXPECT_FALSE(writer.add(name, "x"));
        // A refused add spoils the whole archive: finish fails too, although nothing else went
        // wrong.
        EXPECT_FALSE(writer.finish());
    }
    // The parent directories do not exist, so the writer cannot create its file. It reports this
    // through is_valid, and a later add just returns false.
    tb_pack_writer unwritable(dir.file("no/such/dir/x.pak"));
    EXPECT_FALSE(unwritable.is_valid());
    EXPECT_FALSE(unwritable.add("a", "b"));
}

struct fold_case {
    std::string stored;
    std::string asked;
    bool found;
};

void PrintTo(const fold_case& c, std::ostream* os)
{
    *os << c.stored << " asked as " << c.asked;
}

class pack_folding : public testing::TestWithParam<fold_case> {};

// Looks up one stored name under another spelling. get_size and read_range must agree on whether
// it matches.
TEST_P(pack_folding, folds_only_a_to_z)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{GetParam().stored, "content"}}));
    tb_fileloader_pack pack(dir.file("data"));
    uint32_t size = 0;
    EXPECT_EQ(pack.get_size(GetParam().asked, size), GetParam().found);
    bool ok = false;
    EXPECT_EQ(read_all(pack, GetParam().asked, &ok), GetParam().found ? "content" : "");
    EXPECT_EQ(ok, GetParam().found);
}

// Letters fold in both directions, but slash and backslash stay different inside an archive.
// 0xC4/0xE4 and [/{ differ by 0x20 just as A/a do, so a fold that merely flipped that bit would
// wrongly join them. The last two cases rule out trimming a trailing space and matching by prefix.
INSTANTIATE_TEST_SUITE_P(names, pack_folding,
                         testing::Values(fold_case{"gfx/tm01/back.bmp", "GFX/TM01/BACK.BMP", true},
                                         fold_case{"GFX/Tm01/Back.BMP", "gfx/tm01/back.bmp", true},
                                         fold_case{"gfx/tm01/back.bmp", "gfx\\tm01\\back.bmp", false},
                                         fold_case{"gfx\\tm01\\back.bmp", "gfx/tm01/back.bmp", false},
                                         fold_case{"gfx/\xc4.bmp", "gfx/\xe4.bmp", false},
                                         fold_case{"gfx/[x].bmp", "gfx/{x}.bmp", false},
                                         fold_case{"gfx/a.bmp", "gfx/a.bmp ", false},
                                         fold_case{"gfx/a.bmp", "gfx/a.bm", false}));

// The asked spelling does not favour an exact match: "intro.ini" is stored letter for letter as
// the second entry, yet the first one answers.
TEST(pack_source, the_first_entry_in_directory_order_wins_among_names_that_fold_alike)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"Intro.INI", "first"}, {"intro.ini", "second"}}));
    tb_fileloader_pack pack(dir.file("data"));
    EXPECT_EQ(read_all(pack, "intro.ini"), "first");
    EXPECT_EQ(read_all(pack, "INTRO.INI"), "first");
}

TEST(pack_source, archive_names_use_backslashes_and_any_letter_case_on_disk)
{
    temp_dir dir;
    std::filesystem::create_directories(dir.file("Res_None"));
    ASSERT_TRUE(tb_write_pack(dir.file("Res_None/DATA00.PAK"), {{"a", "zero"}}));
    ASSERT_TRUE(tb_write_pack(dir.file("Res_None/data01.pak"), {{"a", "one"}}));
    // Neither the directory nor the first archive is spelled on disk as it is asked for. The count
    // of 2 shows that the letter case is resolved for each archive, since one is DATA00.PAK and
    // the other data01.pak.
    tb_fileloader_pack pack(dir.path() + "\\res_none\\data");
    EXPECT_EQ(pack.count(), 2u);
    EXPECT_EQ(read_all(pack, "a"), "one");
}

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

class pack_range : public testing::TestWithParam<range_case> {};

TEST_P(pack_range, returns_the_bytes_up_to_the_end_of_the_entry)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"f", "0123456789"}}));
    tb_fileloader_pack pack(dir.file("data"));
    // The old content must be gone afterwards in all cases: a failed read leaves the string empty
    // rather than untouched.
    std::string out = "stale";
    EXPECT_EQ(pack.read_range("f", GetParam().offset, GetParam().length, out), GetParam().ok);
    EXPECT_EQ(out, GetParam().expected);
}

// The entry is 10 bytes long. A length past the end is cut, so 8+5 gives "89". Offset 10 is still
// valid and gives nothing, while offset 11 is an error.
INSTANTIATE_TEST_SUITE_P(ranges, pack_range,
                         testing::Values(range_case{0, 10, true, "0123456789"}, range_case{0, 99, true, "0123456789"},
                                         range_case{3, 4, true, "3456"}, range_case{8, 5, true, "89"},
                                         range_case{10, 1, true, ""}, range_case{0, 0, true, ""},
                                         range_case{11, 1, false, ""}, range_case{4000000000u, 1, false, ""}));

// An archive entry that is listed in the directory but cannot be read.
struct damage_case {
    const char* what;
    zip_entry entry;
    bool sized; // get_size still answers
};

zip_entry with_crc(zip_entry e, uint32_t crc)
{
    e.crc = crc;
    return e;
}

zip_entry with_flags(zip_entry e, uint16_t flags)
{
    e.flags = flags;
    return e;
}

// The compressed size is 64 bits wide so that the default -1 lies outside what a 32-bit size field
// can hold. The gigabyte cases leave it at that and pass a false uncompressed size alone.
zip_entry claiming(zip_entry e, uint32_t uncompressed, int64_t compressed = -1)
{
    e.uncompressed_size = uncompressed;
    e.compressed_size = compressed;
    return e;
}

void PrintTo(const damage_case& c, std::ostream* os)
{
    *os << c.what;
}

class pack_damage : public testing::TestWithParam<damage_case> {};

TEST_P(pack_damage, a_damaged_entry_fails_the_read_and_the_next_source_answers)
{
    temp_dir dir;
    // The intact second entry shows that damage stays confined to its own entry: the archive still
    // opens and good.txt still reads.
    dir.write("data00.pak", build_zip({GetParam().entry, stored_entry("good.txt", "good")}));
    // The same name as a loose file gives the combined file system something to fall back on.
    dir.write("loose/" + GetParam().entry.name, "from the directory");
    tb_fileloader_pack pack(dir.file("data"));
    ASSERT_EQ(pack.count(), 1u);
    uint32_t size = 0;
    // The size comes from the directory, so it is answered even when the data cannot be read.
    EXPECT_EQ(pack.get_size(GetParam().entry.name, size), GetParam().sized);
    bool ok = true;
    EXPECT_EQ(read_all(pack, GetParam().entry.name, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(read_all(pack, "good.txt"), "good");

    tb_fileloader_path loose(dir.file("loose/"));
    tb_filesystem files;
    files.add_loader(&loose);
    files.add_loader(&pack);
    std::string out;
    // 18 is the exact length of "from the directory". The loose source fails a range that runs
    // past the end of the file, so a larger number would not do here.
    EXPECT_TRUE(files.read_range(GetParam().entry.name, 0, 18, out));
    EXPECT_EQ(out, "from the directory");
}

const std::string text = "twenty-six bytes of text!!";

// The gigabyte cases claim 1073741824 bytes over 26 bytes of text. data_past_the_end gives the
// true 26 but claims 1048576 compressed bytes, more than the whole archive has.
INSTANTIATE_TEST_SUITE_P(
    archives, pack_damage,
    testing::Values(damage_case{"crc_stored", with_crc(stored_entry("a.txt", text), 1), true},
                    damage_case{"crc_deflated", with_crc(deflated_entry("a.txt", pattern_bytes(1000, 2)), 5), true},
                    // Plain bytes with a right CRC: only the flag refuses them.
                    damage_case{"encrypted", with_flags(stored_entry("a.txt", text), 1), true},
                    damage_case{"gigabyte_stored", claiming(stored_entry("a.txt", text), 1u << 30), true},
                    damage_case{"gigabyte_deflated", claiming(deflated_entry("a.txt", text), 1u << 30), true},
                    damage_case{"data_past_the_end", claiming(deflated_entry("a.txt", text), 26, 1u << 20), true},
                    damage_case{"unknown_method",
                                [] {
                                    zip_entry e = stored_entry("a.txt", text);
                                    e.method = 99;
                                    return e;
                                }(),
                                true}),
    [](const testing::TestParamInfo<damage_case>& info) { return std::string(info.param.what); });

// Falling back works between sources but not between the archives of one source. The highest
// archive that lists the name decides, and its failed checksum is the final answer even though
// archive 0 has a good copy.
TEST(pack_source, a_damaged_entry_in_a_higher_archive_hides_the_good_copy_below)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"a.txt", "good"}}));
    dir.write("data01.pak", build_zip({with_crc(stored_entry("a.txt", "bad!"), 0)}));
    tb_fileloader_pack pack(dir.file("data"));
    ASSERT_EQ(pack.count(), 2u);
    bool ok = true;
    read_all(pack, "a.txt", &ok);
    EXPECT_FALSE(ok);
}

TEST(pack_source, an_archive_cut_short_or_not_a_zip_ends_the_series)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("whole.pak"), {{"a.txt", pattern_bytes(4000, 3)}}));
    std::string whole = dir.read("whole.pak");
    // Cuts to an empty file, to a part of the first header, to the middle, and to 20 bytes short
    // of the end. A zip's end record takes at least 22 bytes, so the last cut breaks it while
    // leaving nearly everything else.
    for (size_t cut : {size_t(0), size_t(10), whole.size() / 2, whole.size() - 20}) {
        temp_dir series;
        ASSERT_TRUE(tb_write_pack(series.file("data00.pak"), {{"a.txt", "zero"}}));
        series.write("data01.pak", whole.substr(0, cut));
        // A good archive after the broken one must not be reached, so the answer is "zero" and not
        // "two".
        ASSERT_TRUE(tb_write_pack(series.file("data02.pak"), {{"a.txt", "two"}}));
        tb_fileloader_pack pack(series.file("data"));
        EXPECT_EQ(pack.count(), 1u) << cut;
        EXPECT_EQ(read_all(pack, "a.txt"), "zero") << cut;
    }
}

TEST(pack_source, a_pipe_or_directory_in_place_of_an_archive_ends_the_series_without_waiting)
{
    temp_dir dir;
    // Opening a pipe for reading normally blocks until a writer appears, so a source that opened
    // it unchecked would hang this test instead of failing it.
    ASSERT_TRUE(make_fifo(dir.file("pipe00.pak")));
    std::filesystem::create_directories(dir.file("dir00.pak"));
    for (const char* base : {"pipe", "dir"}) {
        // Archive 1 is good, so a count of 0 shows that the odd item at number 0 stopped the run
        // and was not skipped.
        ASSERT_TRUE(tb_write_pack(tb_fileloader_pack::archive_name(dir.file(base), 1), {{"a", "one"}}));
        EXPECT_EQ(tb_fileloader_pack(dir.file(base)).count(), 0u) << base;
    }
}

TEST(pack_source, names_with_dot_dot_are_only_keys_into_the_archive)
{
    temp_dir dir;
    // These two files lie where "../secret.txt" and "secret.txt" would lead if names were resolved
    // against the archive's directory.
    dir.write("secret.txt", "on disk");
    dir.write("packs/secret.txt", "on disk too");
    ASSERT_TRUE(tb_write_pack(dir.file("packs/data00.pak"), {{"../inside.txt", "inside"}, {"ok.txt", "ok"}}));
    tb_fileloader_pack pack(dir.file("packs/data"));
    EXPECT_EQ(read_all(pack, "../inside.txt"), "inside");
    // No name is normalised before the lookup: "inside.txt" does not match "../inside.txt", and
    // "./ok.txt" does not match "ok.txt".
    for (const char* name : {"inside.txt", "../secret.txt", "secret.txt", "../packs/secret.txt", "./ok.txt"}) {
        bool ok = true;
        uint32_t size = 0;
        EXPECT_EQ(read_all(pack, name, &ok), "") << name;
        EXPECT_FALSE(ok) << name;
        EXPECT_FALSE(pack.get_size(name, size)) << name;
    }
}

TEST(pack_source, answers_no_disk_path)
{
    temp_dir dir;
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"a.txt", "a"}}));
    tb_fileloader_pack pack(dir.file("data"));
    // Unlike read_range, which empties its output on failure, get_path must leave the caller's
    // string as it was.
    std::string path = "unchanged";
    EXPECT_FALSE(pack.get_path("a.txt", path));
    EXPECT_EQ(path, "unchanged");
}
} // namespace
