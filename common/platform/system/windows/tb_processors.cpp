// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_processors.h"

#define WIN32_LEAN_AND_MEAN
// Counts the processors the process's affinity mask allows, so a mask of 0b1011 gives 3; failing
// that, takes the hardware count, or 1 if unknown.
#define NOMINMAX 1
#include <windows.h>

#include <bit>
#include <thread>

unsigned tb_usable_processors()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return unsigned(std::popcount(uint64_t(process)));
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}
