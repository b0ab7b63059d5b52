// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// A sleep lasts at least as long as asked, on both clocks; the readings never go back.
TEST(clock, sleep_advances_both_clocks_by_at_least_its_length)
{
    const uint32_t sleep_ms[] = {0, 1, 25};
    for (uint32_t ms : sleep_ms) {
        uint64_t counter_before = 0;
        uint64_t counter_after = 0;
        ASSERT_TRUE(tb_clock_counter(counter_before));
        uint32_t ms_before = tb_clock_milliseconds();
        tb_clock_sleep(ms);
        uint32_t ms_after = tb_clock_milliseconds();
        ASSERT_TRUE(tb_clock_counter(counter_after));

        EXPECT_GE(counter_after - counter_before, tb_clock_frequency() / 1000 * ms) << ms;
        EXPECT_GE(static_cast<uint32_t>(ms_after - ms_before), ms) << ms;
        EXPECT_LT(static_cast<uint32_t>(ms_after - ms_before), 0x80000000u) << "millisecond clock went back";
    }
}

// The smallest step seen is far below a millisecond (the minimum over many steps, so a busy
// machine that preempts one reading does not matter).
TEST(clock, counter_resolves_below_a_millisecond)
{
    EXPECT_GE(tb_clock_frequency(), 1000000u);
    uint64_t smallest_step = UINT64_MAX;
    for (int i = 0; i < 100; ++i) {
        uint64_t first = 0;
        uint64_t next = 0;
        ASSERT_TRUE(tb_clock_counter(first));
        do
            ASSERT_TRUE(tb_clock_counter(next));
        while (next == first);
        ASSERT_GT(next, first);
        smallest_step = std::min(smallest_step, next - first);
    }
    EXPECT_LT(smallest_step, tb_clock_frequency() / 1000);
}

} // namespace
