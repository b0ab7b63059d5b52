// SPDX-License-Identifier: GPL-3.0-or-later
// The generator finds its font through fontconfig, as the desktop finds fonts, and refuses to
// draw the disc with any other face than its own.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A fontconfig set-up of the test's own that knows only the fonts in folder.
std::string write_font_config(const temp_dir& dir, const std::string& folder)
{
    dir.write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                            "  <dir>" +
                                folder + "</dir>\n  <cachedir>" + dir.file("cache") + "</cachedir>\n</fontconfig>\n");
    return dir.file("fonts.conf");
}

TEST(demodisc_font, without_its_face_the_generator_writes_nothing_and_says_why)
{
    temp_dir dir;
    std::filesystem::create_directories(dir.file("no fonts"));
    child_options options;
    options.set_env = {"FONTCONFIG_FILE=" + write_font_config(dir, dir.file("no fonts"))};
    options.error_file = dir.file("errors");
    std::string out;
    const int code = run_and_capture({test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc", dir.file("disc")},
                                     options, out, 60000);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(dir.read("errors"),
              "brimdisc-demodisc: fontconfig has no DejaVu Sans Bold (Debian's fonts-dejavu-core)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("disc"))) << "a disc was begun";
}

} // namespace
