// SPDX-License-Identifier: GPL-3.0-or-later
// The demo disc written as a disc image of each kind and read through data prefixes that lead
// into the image: every file, every archive entry and every name the player's sources serve
// reads back exactly as from the directory copy.
#include "files/tb_fileloader_path.h"
#include "platform/files/tb_disk.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class demo_disc_image : public testing::TestWithParam<image_variant> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(shared_disc().empty());
        ASSERT_TRUE(write_image(shared_disc(), GetParam().kind, dir.file("brimdisc"), image));
    }
    temp_dir dir;
    std::string image;
};

TEST_P(demo_disc_image, holds_every_file_of_the_directory_copy_with_the_same_bytes)
{
    std::vector<std::string> names, in_image;
    ASSERT_TRUE(tb_disk::list_files(shared_disc(), names));
    ASSERT_TRUE(tb_disk::list_files(image, in_image));
    EXPECT_EQ(in_image, names);
    // Through a directory source whose prefix is the image, as a data prefix may be.
    tb_fileloader_path from_disc(shared_disc() + "/"), from_image(image + "/");
    for (const std::string& name : names) {
        std::string expected, got;
        uint32_t size = 0;
        ASSERT_TRUE(from_disc.get_size(name, size)) << name;
        ASSERT_TRUE(from_disc.read_range(name, 0, size, expected)) << name;
        EXPECT_TRUE(from_image.read_range(name, 0, size, got)) << name;
        EXPECT_TRUE(got == expected) << name << ": " << got.size() << " bytes, " << expected.size() << " expected";
    }
}

TEST_P(demo_disc_image, serves_the_player_every_name_as_the_directory_copy_does)
{
    const struct {
        const char* resolution;
        const char* language;
        const char* movie_size;
    } settings[] = {{"res_640x480", "lang_german", "res_small"}, {"res_1024x768", "lang_english", "res_large"}};
    for (const auto& s : settings) {
        disc_view from_disc(shared_disc(), s.resolution, s.language, s.movie_size);
        disc_view from_image(image, s.resolution, s.language, s.movie_size);
        const std::set<std::string> names = from_disc.names();
        EXPECT_EQ(from_image.names(), names) << s.resolution;
        ASSERT_GT(names.size(), 50u);
        for (const std::string& name : names) {
            bool ok_disc = false, ok_image = false;
            const std::string expected = from_disc.read(name, ok_disc);
            const std::string got = from_image.read(name, ok_image);
            ASSERT_TRUE(ok_disc) << name;
            EXPECT_TRUE(ok_image) << s.resolution << " " << name;
            EXPECT_TRUE(got == expected) << s.resolution << " " << name;
        }
        // The main menu's picture decodes from the image to the same pixels.
        auto picture = from_image.image("gfx/tm01/background.1.bmp");
        auto reference = from_disc.image("gfx/tm01/background.1.bmp");
        ASSERT_TRUE(picture && reference);
        EXPECT_EQ(picture->pixels, reference->pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(kinds, demo_disc_image, testing::ValuesIn(image_variants),
                         [](const testing::TestParamInfo<image_variant>& info) { return info.param.name; });

} // namespace
