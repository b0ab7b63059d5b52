// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_clock.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

uint64_t tb_clock_frequency()
{
    LARGE_INTEGER frequency;
    return QueryPerformanceFrequency(&frequency) ? uint64_t(frequency.QuadPart) : 0;
}

bool tb_clock_counter(uint64_t& out)
{
    LARGE_INTEGER counter;
    if (!QueryPerformanceCounter(&counter))
        return false;
    out = uint64_t(counter.QuadPart);
    return true;
}

// From the performance counter too: the tick count moves in steps of about 16 ms, so a short
// sleep could read as none.
uint32_t tb_clock_milliseconds()
{
    uint64_t counter = 0;
    const uint64_t frequency = tb_clock_frequency();
    if (frequency == 0 || !tb_clock_counter(counter))
        return uint32_t(GetTickCount64());
    const uint64_t seconds = counter / frequency;
    return uint32_t(seconds * 1000u + (counter % frequency) * 1000u / frequency);
}

void tb_clock_sleep(uint32_t milliseconds)
{
    // Sleep may wake up to a scheduler tick early; the rest is slept again.
    const uint32_t start = tb_clock_milliseconds();
    uint32_t slept = 0;
    while (slept < milliseconds) {
        Sleep(milliseconds - slept);
        slept = tb_clock_milliseconds() - start;
    }
}
