#pragma once
// The first program run from the disc: starts the launcher of an installed product, or runs the
// disc's setup and the run-time installers that the system needs, then asks for a restart when
// an installer wants one.
#include "tb_system.h"

#include <cstdint>

// The system's code, from 0 (unknown) to 6 (NT 5 and later), by which the installers are chosen.
uint32_t windows_version_code(bool query_succeeded, const tb_os_version& version);

// Every step, in order; the exit code, which is always 0.
int run_cdstart();
