// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_saturate.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Checks that conversion to int and int sums and differences stop at the limits of int, where
// plain C++ would have undefined behaviour.
constexpr int int_min = std::numeric_limits<int>::min();
constexpr int int_max = std::numeric_limits<int>::max();
constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST(saturate, float_to_int_truncates_in_range_and_clamps_outside)
{
    struct {
        float in;
        int out;
    } cases[] = {
        {0.f, 0},
        {12.9f, 12},
        {-12.9f, -12},
        {3e38f, int_max},
        {-3e38f, int_min},
        {inf, int_max},
        {-inf, int_min},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {2147483648.f, int_max},
        {-2147483648.f, int_min},
    };
    // 2147483648 is one above int_max and must clamp, while its negative is exactly int_min. NaN
    // has no nearest limit and gives 0.
    for (auto c : cases)
        EXPECT_EQ(tb_saturate_int(c.in), c.out) << c.in;
    EXPECT_EQ(tb_saturate_int(1e300), int_max);
}

TEST(saturate, sums_clamp_instead_of_wrapping)
{
    // The true result, 640 + 2147483648, is too large for an int.
    EXPECT_EQ(tb_saturate_sub(640, int_min), int_max);
    EXPECT_EQ(tb_saturate_sub(int_min, 640), int_min);
    EXPECT_EQ(tb_saturate_add(int_max, 1), int_max);
    EXPECT_EQ(tb_saturate_add(-5, 3), -2);
    EXPECT_EQ(tb_saturate_sub(1280, 640), 640);
}
