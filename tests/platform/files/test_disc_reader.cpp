// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a disc's first track sector by sector through libcdio, here from a cue sheet that the
// image driver reads as if it were a drive, with unreadable sectors injected.
#include "platform/files/tb_disc_reader.h"
#include "tests/support/disc_images.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

// Builds a small raw cue and bin image before each test and keeps the cue's path and the bin's
// bytes, so that what the reader returns can be compared with the image byte for byte. The tests
// then open a reader on the intact image, on the same image with a callback that makes chosen
// reads fail, and on paths that hold no disc. SetUp has to fill cue and bin before a test body
// uses them.
class disc_reader : public testing::Test {
protected:
    void SetUp() override
    {
        // At 2048 bytes of data a sector this file alone takes 35 sectors, so the track reaches
        // past sectors 20 to 31, which a test makes fail.
        dir.write("tree/lang_none/readme.txt", std::string(70000, 'x'));
        ASSERT_TRUE(write_image(dir.file("tree"), image_kind::raw_cue, dir.file("disc"), cue));
        std::ifstream in(dir.file("disc.bin"), std::ios::binary);
        bin.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_EQ(bin.size() % tb_disc_reader::raw_sector, 0u);
    }

    // Every sector read; the ones that failed go to unreadable.
    std::string read_all(tb_disc_reader& reader, std::vector<uint32_t>& unreadable)
    {
        std::string all;
        std::vector<char> raw(tb_disc_reader::raw_sector);
        for (uint32_t s = 0; s < reader.sectors(); ++s) {
            if (!reader.read_raw(s, raw.data()))
                unreadable.push_back(s);
            // Appended after a failed read too, so that sector s stays at s * raw_sector in the
            // result. The buffer is reused: a failed read that left it alone would show the
            // previous sector's bytes here.
            all.append(raw.data(), raw.size());
        }
        return all;
    }

    temp_dir dir;
    std::string cue, bin;
};

TEST_F(disc_reader, reads_every_sector_of_the_track_as_the_bin_holds_it)
{
    tb_disc_reader reader(cue);
    ASSERT_TRUE(reader.is_valid());
    EXPECT_EQ(reader.sectors(), bin.size() / tb_disc_reader::raw_sector);
    std::vector<uint32_t> unreadable;
    EXPECT_EQ(read_all(reader, unreadable), bin);
    EXPECT_TRUE(unreadable.empty());
    EXPECT_EQ(reader.retries(), 0u);
}

// Sectors 20 and 21 never read; 30 reads on its third attempt, 31 on its last.
TEST_F(disc_reader, lists_exactly_the_sectors_that_fail_every_retry)
{
    const std::set<uint32_t> dead = {20, 21};
    // True makes that attempt fail. Attempts count from 0, so sector 30 fails on 0 and 1 and reads
    // on 2.
    tb_disc_reader reader(cue, [&](uint32_t sector, int attempt) {
        return dead.count(sector) || (sector == 30 && attempt < 2) ||
               (sector == 31 && attempt < tb_disc_reader::attempts - 1);
    });
    ASSERT_TRUE(reader.is_valid());
    std::vector<uint32_t> unreadable;
    const std::string all = read_all(reader, unreadable);
    EXPECT_EQ(unreadable, (std::vector<uint32_t>{20, 21}));
    // A first attempt is no retry. With 5 attempts, say, the two dead sectors would give 8, sector
    // 30 gives 2 and sector 31 gives 4: 14 in all.
    EXPECT_EQ(reader.retries(), uint64_t(2 * (tb_disc_reader::attempts - 1) + 2 + (tb_disc_reader::attempts - 1)));
    const size_t raw = tb_disc_reader::raw_sector;
    for (uint32_t s = 0; s < reader.sectors(); ++s) {
        const std::string expected = dead.count(s) ? std::string(raw, '\0') : bin.substr(s * raw, raw);
        ASSERT_EQ(all.substr(s * raw, raw), expected) << "sector " << s;
    }
}

TEST_F(disc_reader, what_is_no_disc_is_refused_without_waiting)
{
    EXPECT_FALSE(tb_disc_reader(dir.file("missing.cue")).is_valid());
    dir.write("text.cue", "not a cue sheet\n");
    EXPECT_FALSE(tb_disc_reader(dir.file("text.cue")).is_valid());
    ASSERT_TRUE(make_fifo(dir.file("pipe.cue")));
    EXPECT_FALSE(tb_disc_reader(dir.file("pipe.cue")).is_valid());
    ASSERT_TRUE(make_fifo(dir.file("piped.bin")));
    // The sheet itself is well formed, so the refusal has to come from the pipe it names as its
    // data.
    dir.write("piped.cue", "FILE \"piped.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    EXPECT_FALSE(tb_disc_reader(dir.file("piped.cue")).is_valid());
}

} // namespace
