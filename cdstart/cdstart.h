// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first program run from the disc: starts the launcher of an installed product, or runs the
// disc's setup and the run-time installers that the system needs, then asks for a restart when
// an installer wants one.
#include "platform/system/tb_system.h"

#include <cstdint>

// The system's code, by which the installers are chosen.
enum windows_version : uint32_t {
    windows_unknown = 0, // the version query failed
    windows_95 = 1,      // not NT, minor version below 10
    windows_98 = 2,      // not NT, minor 10 or more, build below 3000
    windows_me = 3,      // not NT, minor 10 or more, build 3000 or more
    windows_nt3 = 4,     // NT, major version below 4
    windows_nt4 = 5,     // NT 4
    windows_2000 = 6,    // NT 5 and later
};

uint32_t windows_version_code(bool query_succeeded, const tb_os_version& version);

// Every step, in order; the exit code: 0, or 1 when the start program's own set-up failed.
int run_cdstart();
