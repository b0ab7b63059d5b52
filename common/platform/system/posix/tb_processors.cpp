// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_processors.h"

#include <sched.h>
#include <thread>

// Counts the processors this thread may run on, or failing that the machine's, and never returns
// 0.
unsigned tb_usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}
