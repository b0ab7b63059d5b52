// The demo disc as a whole: the same bytes every run, its directory and archive layout, the
// archive series whose second archive overrides the first, the German set overriding the
// neutral sound, and the cursor sheet.
#include "demo_disc_fixture.h"
#include "tb_fileloader_pack.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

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

TEST_F(demo_disc_test, the_german_set_brings_its_own_compressed_ambient_sound)
{
    bool ok = false;
    disc_view english(root, "res_640x480", "lang_english", "res_small");
    EXPECT_EQ(wave_format(english.read("sfx/ambient.wav", ok)), 1);
    EXPECT_TRUE(ok);
    disc_view german(root, "res_640x480", "lang_german", "res_small");
    EXPECT_EQ(wave_format(german.read("sfx/ambient.wav", ok)), 0x11);
    EXPECT_TRUE(ok);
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
