// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_clock.h"

#include <cerrno>
#include <ctime>

namespace {
// Reads the monotonic clock, which setting the wall clock does not move, as nanoseconds or as
// 32-bit milliseconds, and sleeps for a full span despite signals. The counter's unit matches the
// reported frequency.
const uint64_t nanoseconds_per_second = 1000000000u;

bool monotonic_now(timespec& now)
{
    return clock_gettime(CLOCK_MONOTONIC, &now) == 0;
}
} // namespace

uint64_t tb_clock_frequency()
{
    return nanoseconds_per_second;
}

bool tb_clock_counter(uint64_t& out)
{
    timespec now;
    if (!monotonic_now(now))
        return false;
    out = static_cast<uint64_t>(now.tv_sec) * nanoseconds_per_second + static_cast<uint64_t>(now.tv_nsec);
    return true;
}

uint32_t tb_clock_milliseconds()
{
    timespec now;
    if (!monotonic_now(now))
        return 0;
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
    return static_cast<uint32_t>(ms);
}

void tb_clock_sleep(uint32_t milliseconds)
{
    timespec left;
    left.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    // 1500 ms becomes 1 s and 500000000 ns.
    left.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // A signal cuts nanosleep short; sleep the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
