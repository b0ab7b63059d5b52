// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_config.h"

#include <gtest/gtest.h>

namespace {

// Feeds short configuration texts to tbd_config and checks the lookups made on them. The first
// test runs a table of lines through get_string; the second reads positions, boxes and integers,
// including values that are too short, too long or not numbers.
struct config_row {
    const char* text;
    const char* key;
    bool present;
    const char* value;
};

TEST(tbd_config, lines_become_keys_and_values)
{
    // A key ends at the first blank or '=', and what stands between it and the '=' is skipped. A
    // leading blank therefore gives an empty key, even before a ';'. The value starts after the
    // blanks behind the first '=' and keeps its trailing ones; of two equal keys the first wins.
    const config_row rows[] = {
        {"but_esc_pos = 10 20", "but_esc_pos", true, "10 20"},
        {"but_esc_pos=10 20", "but_esc_pos", true, "10 20"},
        {"but_esc_pos\t=\t10 20", "but_esc_pos", true, "10 20"},
        {"but_esc_pos 10 20", "but_esc_pos", false, ""},
        {"but_esc_pos junk = 10 20", "but_esc_pos", true, "10 20"},
        {"but_esc_pos = 1 2\nbut_esc_pos = 3 4", "but_esc_pos", true, "1 2"},
        {" but_esc_pos = 1 2", "", true, "1 2"},
        {" but_esc_pos = 1 2", "but_esc_pos", false, ""},
        {";but_esc_pos = 1 2", "but_esc_pos", false, ""},
        {" ;x = 1", "", true, "1"},
        {"BUT_ESC_POS = 1 2", "but_esc_pos", false, ""},
        {"a = b = c  ", "a", true, "b = c  "},
        {"a =", "a", true, ""},
        {"novalue", "novalue", false, ""},
        {"x = 1\r\n\r\ny = 2", "y", true, "2"},
        {"x = 1\ry = 2", "y", true, "2"},
        {"x = 1\n\n\ny = 2\n", "y", true, "2"},
    };
    for (const config_row& row : rows) {
        tbd_config config(row.text);
        std::string value = "untouched";
        EXPECT_EQ(config.get_string(row.key, value), row.present) << row.text;
        EXPECT_EQ(value, row.present ? row.value : "untouched") << row.text;
    }
}

TEST(tbd_config, numbers_are_scanned_as_the_c_library_does)
{
    tbd_config config("pos = 10 20\nbox = 1 2 3\nfull = -1.5 2e1 3 4 trailing\nn = 42abc\nbad = abc\n");
    float pos[2] = {0, 0};
    EXPECT_TRUE(config.get_pos("pos", pos));
    EXPECT_FLOAT_EQ(pos[0], 10);
    EXPECT_FLOAT_EQ(pos[1], 20);

    float box[4] = {9, 9, 9, 9};
    // Three numbers are too few for a box, yet those three are already stored when the call fails;
    // the fourth element keeps its 9.
    EXPECT_FALSE(config.get_box("box", box));
    EXPECT_FLOAT_EQ(box[0], 1);
    EXPECT_FLOAT_EQ(box[2], 3);
    EXPECT_FLOAT_EQ(box[3], 9);

    EXPECT_TRUE(config.get_box("full", box));
    EXPECT_FLOAT_EQ(box[0], -1.5f);
    EXPECT_FLOAT_EQ(box[1], 20);

    long n = 0;
    EXPECT_TRUE(config.get_int("n", n));
    EXPECT_EQ(n, 42);
    n = 7;
    // Neither a value without digits nor a missing key may touch n, which still holds 7
    // afterwards.
    EXPECT_FALSE(config.get_int("bad", n));
    EXPECT_FALSE(config.get_int("missing", n));
    EXPECT_EQ(n, 7);
}

} // namespace
