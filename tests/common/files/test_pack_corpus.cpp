// SPDX-License-Identifier: GPL-3.0-or-later
// Every archive of the zip corpus in tests/data either opens and reads correctly or is rejected
// cleanly; the table says which and why.
#include "files/tb_fileloader_pack.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Copies each listed archive into a temporary directory as data00.pak, a name the source looks
// for, and compares what opens with its table row. A row that must not open is done once the count
// is 0. For the others the entries are compared in order, then each is sized and read.
// corpus_cases feeds both this test and the check that the table matches the files on disk.
struct corpus_entry {
    std::string name;
    bool readable;
};

struct corpus_case {
    std::string file;
    // False means that the source counts no archive at all. An archive that opens but has an entry
    // the reader cannot handle is true here, with that entry marked unreadable.
    bool opens;
    std::vector<corpus_entry> entries; // in directory order
    std::string why;
};

void PrintTo(const corpus_case& c, std::ostream* os)
{
    *os << c.file;
}

// Begins and ends with a slash because it is joined directly between the data directory and a file
// name.
const std::string corpus_dir = "/minizip-ng/";

class pack_corpus : public testing::TestWithParam<corpus_case> {};

TEST_P(pack_corpus, opens_and_reads_or_is_rejected_cleanly)
{
    const corpus_case& c = GetParam();
    std::string source = test_paths::data_dir() + corpus_dir + c.file;
    ASSERT_TRUE(std::filesystem::is_regular_file(source)) << source;
    temp_dir dir;
    std::filesystem::copy_file(source, dir.file("data00.pak"));
    tb_fileloader_pack pack(dir.file("data"));
    // Has to be fatal, because archive(0) below needs an archive that is open.
    ASSERT_EQ(pack.count(), c.opens ? 1u : 0u) << c.why;
    if (!c.opens)
        return;
    const auto& entries = pack.archive(0).entries();
    // Also fatal: the loop uses one index for both lists, so their lengths must agree first.
    ASSERT_EQ(entries.size(), c.entries.size()) << c.why;
    for (size_t i = 0; i < entries.size(); ++i) {
        const corpus_entry& want = c.entries[i];
        EXPECT_EQ(entries[i].name, want.name);
        uint32_t size = 0;
        EXPECT_TRUE(pack.get_size(want.name, size)) << want.name;
        std::string out;
        EXPECT_EQ(pack.read_range(want.name, 0, UINT32_MAX, out), want.readable) << want.name << ": " << c.why;
        // A successful read must deliver as many bytes as the directory states, and a refused one
        // must leave nothing behind. lenna.jpg in lzma.zip, for example, has a size but reads as
        // empty.
        EXPECT_EQ(out.size(), want.readable ? size : 0u) << want.name;
    }
}

// An archive added to the corpus needs a row here, or the coverage test below fails. Entries must
// stand in the archive's own order, since they are compared by position.
std::vector<corpus_case> corpus_cases()
{
    return {corpus_case{"comments.zip", true, {{"foo", true}}, "archive and entry comments are skipped"},
            corpus_case{"dot_dot_backslash_name.zip", true, {{"..\\/hello", true}}, "the name is only a key"},
            corpus_case{"encrypted_pkcrypt.zip", true, {{"foo", false}}, "encrypted entries are refused unread"},
            corpus_case{"gh_739.zip", false, {}, "no end record of a central directory"},
            corpus_case{"gh_740.zip", false, {}, "no end record of a central directory"},
            corpus_case{"incorrect_number_entries.zip", false, {}, "the end record's two entry counts disagree"},
            corpus_case{"large_cd_comment.zip",
                        false,
                        {},
                        "a 65535-byte comment puts the end record beyond the reader's 64 KB search"},
            corpus_case{"lzma.zip", true, {{"lenna.jpg", false}}, "LZMA is not a method the reader inflates"},
            corpus_case{"storeonly.zip",
                        true,
                        {{"As", true},
                         {"As.zip", true},
                         {"empty.zip", true},
                         {"gh.zip", true},
                         {"infozip-symlinks.zip", true},
                         {"permissions.zip", true},
                         {"unsupported_permissions.zip", true}},
                        "stored entries, CRC-checked"},
            corpus_case{"tiny.zip", false, {}, "the reader does not find an end record at offset 0 (empty archive)"},
            corpus_case{"zip64.zip", true, {{"foo", true}}, "64-bit extension fields"}};
}

INSTANTIATE_TEST_SUITE_P(minizip_ng, pack_corpus, testing::ValuesIn(corpus_cases()));

// Works in both directions: a file without a row and a row without a file each make the lists
// differ. Duplicates are kept, so a row entered twice fails as well.
TEST(pack_corpus_table, covers_every_archive_of_the_corpus)
{
    std::vector<std::string> listed, tested;
    for (const auto& entry : std::filesystem::directory_iterator(test_paths::data_dir() + corpus_dir))
        if (entry.path().extension() == ".zip")
            listed.push_back(entry.path().filename().string());
    for (const corpus_case& c : corpus_cases())
        tested.push_back(c.file);
    // Directory iteration has no specified order, so both lists are sorted before they are
    // compared.
    std::sort(listed.begin(), listed.end());
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(listed, tested);
}
} // namespace
