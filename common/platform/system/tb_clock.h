// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock in place of the performance counter, the millisecond clock and sleep. All readings
// are monotonic: they never go back when the wall clock is set.
#include <cstdint>

// Counts per second of tb_clock_counter.
uint64_t tb_clock_frequency();
// The high-resolution counter; false only when the system has no monotonic clock.
bool tb_clock_counter(uint64_t& out);
// Milliseconds since an arbitrary start; wraps after about 49 days as the original clock did.
uint32_t tb_clock_milliseconds();
// Sleeps at least the given time, resuming after signals.
void tb_clock_sleep(uint32_t milliseconds);
