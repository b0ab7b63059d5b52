// SPDX-License-Identifier: GPL-3.0-or-later
// The filters on frames read back from the renderer's output: a picture of alternating black
// and white one-pixel columns, scaled by 1.6 and by 2.29 to the headless driver's 1024 x 768.
// Sharp gives every white column the width of the scale within a quarter of a pixel, with at
// most one blended pixel at each of its edges; nearest and linear do not.
#include "platform/display/tb_window.h"
#include "platform/testing/tb_test_frame.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

int32_t default_procedure(tb_window* window, uint32_t message, uint32_t wparam, int32_t lparam)
{
    return window->default_procedure(message, wparam, lparam);
}

// What a white column of the picture looks like on the output's middle row.
struct column_look {
    double worst_width_error = 0; // |summed whiteness - scale|, the largest over the columns
    int most_blended = 0;         // output pixels neither black nor white around one column
};

class sharp_filter : public ::testing::Test {
protected:
    column_look look(int frame_w, int frame_h, tb_filter filter)
    {
        options.view.filter = filter;
        tb_window window("test", frame_w, frame_h, true, default_procedure, options);
        EXPECT_TRUE(window.exists());
        tb_test_frame frame(frame_w, frame_h, tb_test_frame_format::xrgb8888);
        for (int y = 0; y < frame_h; ++y)
            for (int x = 0; x < frame_w; ++x)
                frame.set(x, y, x % 2 ? 255 : 0, x % 2 ? 255 : 0, x % 2 ? 255 : 0);
        EXPECT_TRUE(window.present(frame.surface()));
        std::vector<uint32_t> out;
        int32_t out_w = 0, out_h = 0;
        EXPECT_TRUE(window.read_output(out, out_w, out_h));
        column_look result;
        if (out.empty())
            return result;
        const double scale = std::min(double(out_w) / frame_w, double(out_h) / frame_h);
        const double left = (out_w - frame_w * scale) / 2;
        const uint32_t* row = &out[size_t(out_h / 2) * size_t(out_w)];
        // Each white column, with half of each black neighbour: all whiteness there is its own.
        for (int column = 1; column < frame_w - 1; column += 2) {
            double white = 0;
            int blended = 0;
            for (int x = 0; x < out_w; ++x) {
                const double centre = (x + 0.5 - left) / scale;
                if (centre < column - 0.5 || centre >= column + 1.5)
                    continue;
                const int green = int((row[x] >> 8) & 0xFF);
                white += green / 255.0;
                blended += green > 8 && green < 247;
            }
            result.worst_width_error = std::max(result.worst_width_error, std::abs(white - scale));
            result.most_blended = std::max(result.most_blended, blended);
        }
        return result;
    }

    temp_dir dir;
    scoped_env store{"BRIMDISC_REGISTRY", dir.file("brimdisc.reg")};
    tb_window::options_t options{.pacing = false, .keep_frames = false, .view = {}};
};

TEST_F(sharp_filter, gives_every_pixel_the_width_of_the_scale_with_one_blended_pixel_at_each_edge)
{
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{448, 336}}) {
        const column_look sharp = look(w, h, tb_filter::sharp);
        EXPECT_LE(sharp.worst_width_error, 0.25) << w << " x " << h;
        EXPECT_LE(sharp.most_blended, 2) << w << " x " << h;
        // Nearest: columns of one or of two pixels, never blended.
        const column_look nearest = look(w, h, tb_filter::nearest);
        EXPECT_GT(nearest.worst_width_error, 0.25) << w << " x " << h;
        EXPECT_EQ(nearest.most_blended, 0) << w << " x " << h;
        // Linear: the columns blur into their neighbours.
        EXPECT_GT(look(w, h, tb_filter::linear).most_blended, 2) << w << " x " << h;
    }
}

} // namespace
