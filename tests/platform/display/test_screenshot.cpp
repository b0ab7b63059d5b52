// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots: the pictures folder as the user's settings name it, new files that never replace
// old ones, and the pixels of the file.
#include "platform/display/tb_screenshot.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_png.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace {

// brimdisc-YYYY-MM-DD-HHMMSS-N.png: "#" in the form is one digit, the counter one or more.
bool is_screenshot_name(const std::string& name)
{
    // The form is 27 characters long. The shortest name adds one counter digit and the four of
    // ".png", which makes 32, hence the 5 below.
    const std::string form = "brimdisc-####-##-##-######-";
    if (name.size() < form.size() + 5 || !name.ends_with(".png"))
        return false;
    // Stops before the extension. Positions past the form count as "#", so a counter of any length
    // passes if it is all digits.
    for (size_t i = 0; i < name.size() - 4; ++i) {
        const char wanted = i < form.size() ? form[i] : '#';
        // The cast is needed because isdigit is undefined for a negative char.
        if (wanted == '#' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != wanted)
            return false;
    }
    return true;
}

class screenshot_folder : public ::testing::Test {
protected:
    // Declared first, because the variables below take their paths from it. They keep the settings
    // of whoever runs the tests out of the result.
    temp_dir dir_;
    scoped_env home_{"HOME", dir_.file("home")};
    scoped_env config_{"XDG_CONFIG_HOME", dir_.file("config")};
    scoped_env pictures_{"XDG_PICTURES_DIR", std::nullopt};
};

TEST_F(screenshot_folder, comes_from_user_dirs_then_the_environment_then_home)
{
    EXPECT_EQ(tb_screenshot_folder(), dir_.file("home/Pictures/Brimdisc"));
    {
        // The slash at the end must not be doubled when the folder's own name is added.
        scoped_env from_env("XDG_PICTURES_DIR", dir_.file("env pics/"));
        EXPECT_EQ(tb_screenshot_folder(), dir_.file("env pics/Brimdisc"));
        // The variable is still set here, so this shows that the file wins over it. The comment
        // and the desktop line are passed over, and $HOME becomes the home folder.
        dir_.write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                            "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        EXPECT_EQ(tb_screenshot_folder(), dir_.file("home/Bilder/Brimdisc"));
    }
    // The variable is unset again from here on, so only the file and the home folder are left to
    // decide.
    dir_.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    EXPECT_EQ(tb_screenshot_folder(), "/srv/shots/Brimdisc");
    // Lines that are no absolute path or $HOME path are passed over.
    dir_.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/pics\"\nXDG_PICTURES_DIR=\"$HOMEX/p\"\n"
                                        "XDG_PICTURES_DIR=$HOME/unquoted\n");
    // "$HOMEX" begins like $HOME but is another name, and the last line lacks its quotes. With all
    // three lines passed over, the home folder's Pictures is what remains.
    EXPECT_EQ(tb_screenshot_folder(), dir_.file("home/Pictures/Brimdisc"));
}

TEST(screenshot_name, holds_the_date_time_and_counter)
{
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The one-digit day, hour,
    // minute and second check the padding with zeros; the counter gets none.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 1;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(tb_screenshot_name(t, 1), "brimdisc-2026-12-01-070509-1.png");
    EXPECT_EQ(tb_screenshot_name(t, 12), "brimdisc-2026-12-01-070509-12.png");
}

TEST(screenshot_file, holds_the_pixels_and_a_second_one_never_replaces_the_first)
{
    temp_dir dir;
    const int w = 5, h = 3;
    std::vector<uint32_t> pixels;
    // Every pixel differs, and so do its channels, so swapped colours or rows would show. With i
    // up to 14 the largest values are 238, 255 and 42, so none spills into the next channel: pixel
    // 1 is 0xFF11FE03.
    for (int i = 0; i < w * h; ++i)
        pixels.push_back(0xFF000000u | uint32_t(i * 17) << 16 | uint32_t(255 - i) << 8 | uint32_t(i * 3));
    std::string error;
    // None of these folders exists yet, so saving has to make the whole chain.
    const std::string folder = dir.file("a/b/Brimdisc");
    const std::string first = tb_save_screenshot(folder, pixels, w, h, error);
    ASSERT_FALSE(first.empty()) << error;
    // One flat colour, unlike the first picture, tells the two files apart when they are read
    // back.
    std::vector<uint32_t> other(pixels.size(), 0xFF123456u);
    const std::string second = tb_save_screenshot(folder, other, w, h, error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    EXPECT_TRUE(is_screenshot_name(std::filesystem::path(first).filename().string())) << first;

    png_picture read;
    // The first file is read only after the second was saved, so an overwritten one would fail
    // here.
    ASSERT_TRUE(read_png(first, read));
    ASSERT_EQ(read.width, w);
    ASSERT_EQ(read.height, h);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(read.pixels[i], pixels[i] & 0xFFFFFFu) << i;
    ASSERT_TRUE(read_png(second, read));
    // The last pixel of the 5 x 3 picture.
    EXPECT_EQ(read.at(4, 2), 0x123456u);
}

TEST(screenshot_file, is_refused_with_a_reason_where_it_cannot_be_written)
{
    temp_dir dir;
    // A plain file stands at the folder's path, so no folder can be made there, and the reason
    // must name that path.
    dir.write("taken", "a file where the folder would be");
    std::string error;
    EXPECT_TRUE(tb_save_screenshot(dir.file("taken"), std::vector<uint32_t>(4, 0), 2, 2, error).empty());
    EXPECT_NE(error.find(dir.file("taken")), std::string::npos) << error;
    // The reason from the first refusal would otherwise satisfy the check that the next one gives
    // its own.
    error.clear();
    // Three pixels for a 2 x 2 picture. The last check of the test shows that the folder was not
    // made either, so the refusal comes before anything is written.
    EXPECT_TRUE(tb_save_screenshot(dir.file("x"), std::vector<uint32_t>(3, 0), 2, 2, error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(tb_save_screenshot("", std::vector<uint32_t>(4, 0), 2, 2, error).empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

} // namespace
