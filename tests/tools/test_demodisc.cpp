// SPDX-License-Identifier: GPL-3.0-or-later
// The demo disc as a whole: the same bytes every run, its directory and archive layout, the
// archive series whose second archive overrides the first, the German set overriding the
// neutral sound, and the cursor sheet.
#include "files/tb_fileloader_pack.h"
#include "sound/tb_res_sound.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> tree(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), root).string()] = bytes.str();
        }
    return files;
}

class demo_disc_test : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(root.empty()) << "brimdisc-demodisc failed"; }
    const std::string& root = shared_disc();
};

TEST_F(demo_disc_test, two_runs_write_the_same_bytes)
{
    temp_dir other;
    ASSERT_EQ(generate_disc(other.file("disc")), 0);
    const auto first = tree(root), second = tree(other.file("disc"));
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(second.at(name) == bytes) << name;
    }
}

TEST_F(demo_disc_test, every_set_has_loose_data_and_archives_in_each_resolution)
{
    for (const char* lang : {"lang_none", "lang_english", "lang_german"})
        for (const char* res : {"res_640x480", "res_1024x768", "res_none"}) {
            const fs::path dir = fs::path(root) / lang / res;
            EXPECT_TRUE(fs::is_directory(dir / "data") && !fs::is_empty(dir / "data")) << dir;
            EXPECT_EQ(tb_fileloader_pack((dir / "data").string()).count(),
                      std::string(lang) == "lang_none" && std::string(res) != "res_none" ? 2u : 1u)
                << dir;
        }
    for (const char* size : {"res_small", "res_large"})
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(root) / "movies" / size), fs::directory_iterator()), 10)
            << size;
}

TEST_F(demo_disc_test, a_second_archive_overrides_the_first)
{
    for (const char* res : {"res_640x480", "res_1024x768"}) {
        const std::string base = root + "/lang_none/" + res;
        tb_fileloader_pack pack(base + "\\data");
        ASSERT_EQ(pack.count(), 2u);
        const std::string name = "gfx/start/background.bmp";
        tb_pack_archive first(base + "/data00.pak"), second(base + "/data01.pak");
        const auto* older = first.find(name);
        const auto* newer = second.find(name);
        ASSERT_TRUE(older && newer) << res;
        EXPECT_EQ(pack.archive_of(name), 1);
        std::string old_bytes, new_bytes, served;
        ASSERT_TRUE(first.read(*older, old_bytes));
        ASSERT_TRUE(second.read(*newer, new_bytes));
        ASSERT_TRUE(pack.read_range(name, 0, UINT32_MAX, served));
        EXPECT_TRUE(served == new_bytes);
        EXPECT_FALSE(old_bytes == new_bytes);
    }
}

// The format tag of a WAVE file's format record: 1 for PCM, 0x11 for IMA ADPCM.
int wave_format(const std::string& bytes)
{
    return bytes.size() > 21 ? uint8_t(bytes[20]) | uint8_t(bytes[21]) << 8 : -1;
}

int peak(const std::string& samples)
{
    int p = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        p = std::max(p, std::abs(int(int16_t(uint8_t(samples[i]) | uint8_t(samples[i + 1]) << 8))));
    return p;
}

// The ambient loop decodes through the player's decoder in both sets: plain PCM in the neutral
// set, and in the German set an IMA ADPCM copy of its own that overrides it.
TEST_F(demo_disc_test, the_ambient_sound_decodes_and_the_german_set_overrides_it_compressed)
{
    struct expected {
        const char* language;
        int format;
        bool stereo;
    };
    for (const expected& e : {expected{"lang_english", 1, false}, expected{"lang_german", 0x11, true}}) {
        bool ok = false;
        disc_view view(root, "res_640x480", e.language, "res_small");
        const std::string bytes = view.read("sfx/ambient.wav", ok);
        ASSERT_TRUE(ok) << e.language;
        EXPECT_EQ(wave_format(bytes), e.format) << e.language;
        const tb_res_sound sound(bytes);
        ASSERT_TRUE(sound.IsValid()) << e.language;
        EXPECT_EQ(bool(sound.stereo), e.stereo) << e.language;
        EXPECT_EQ(sound.rate, 22050u) << e.language;
        EXPECT_EQ(sound.bits, 16) << e.language;
        const size_t frames = sound.samples.size() / (e.stereo ? 4 : 2);
        EXPECT_NEAR(double(frames), 4 * 22050.0, 2048) << e.language; // four seconds, less a block
        EXPECT_GT(peak(sound.samples), 4000) << e.language;
    }
}

// 24 x 8 cells on magenta; the first ten of the top row hold the hand, the rest are empty.
TEST_F(demo_disc_test, the_cursor_sheet_holds_ten_hand_frames_on_magenta)
{
    disc_view view(root, "res_640x480", "lang_english", "res_small");
    const auto sheet = view.image("gfx/cursors.bmp");
    ASSERT_TRUE(sheet && sheet->IsValid());
    ASSERT_EQ(sheet->width % 24, 0);
    const int cell = sheet->width / 24;
    ASSERT_EQ(sheet->height, 8 * cell);
    const rgb magenta{255, 0, 255};
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 24; ++column) {
            int drawn = 0;
            for (int y = row * cell; y < (row + 1) * cell; ++y)
                for (int x = column * cell; x < (column + 1) * cell; ++x)
                    drawn += !(pixel(*sheet, x, y) == magenta);
            EXPECT_EQ(drawn > 0, row == 0 && column < 10) << row << " " << column;
        }
    // The resting hand's finger tip is where the pointer is: (3, 2) with the cursor's offset.
    EXPECT_FALSE(pixel(*sheet, 3, 2) == magenta);
    EXPECT_EQ(pixel(*sheet, 0, 0), magenta);
}

TEST_F(demo_disc_test, refuses_a_directory_that_holds_other_things)
{
    temp_dir dir;
    dir.write("keep.txt", "mine");
    EXPECT_NE(generate_disc(dir.path()), 0);
    EXPECT_EQ(dir.read("keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir.file("lang_none")));
}

} // namespace
