// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' text follows the screen's resolution: the desktop's Xft.dpi first, else the
// screen's size in millimetres, else 96 dots per inch.
#include "platform/dialogs/tb_dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(dialog_text_size, follows_the_desktops_resolution_and_never_falls_below_14_pixels)
{
    const struct {
        double dpi;
        int pixels;
    } rows[] = {{96, 14}, {100, 15}, {120, 18}, {144, 21}, {192, 28}, {288, 42}, {72, 14}, {48, 14}};
    for (const auto& r : rows)
        EXPECT_EQ(tb_dialog_text_size(r.dpi), r.pixels) << r.dpi;
}

TEST(dialog_text_size, the_resolution_comes_from_xft_dpi_else_from_the_screens_millimetres)
{
    const struct {
        const char* resources;
        int width_pixels, width_mm;
        double dpi;
    } rows[] = {
        {"Xft.dpi:\t192\n", 1024, 260, 192},
        {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.antialias:\t1\n", 1024, 260, 144},
        // The last one counts, as in the resource database.
        {"Xft.dpi: 120\nXft.dpi: 168", 1920, 508, 168},
        // No Xft.dpi, or one that is no figure: the screen's size in millimetres.
        {"", 1920, 508, 96},
        {"Xft.dpi:\tlarge\n", 2560, 339, 2560 * 25.4 / 339},
        {"Xft.dpiX: 300\n", 1024, 260, 1024 * 25.4 / 260},
        // A screen without a true size (0 mm, or a size that gives nonsense) keeps 96.
        {"", 1024, 0, 96},
        {"", 1024, 2, 96},
        {"", 1024, 5000, 96},
        {"Xft.dpi:\t0\n", 1024, 0, 96},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(tb_screen_dpi(r.resources, r.width_pixels, r.width_mm), r.dpi, 0.01) << r.resources;
}

} // namespace
