// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The symbolic names of platform result codes, for the log's error lines. Each never fails: a code
// that is not in its table gives "Unknown error".
#include <cstdint>

const char* dd_result_name(uint32_t code);
const char* ds_result_name(uint32_t code);
// COM has no name for success: 0 gives "Unknown error".
const char* com_result_name(uint32_t code);
const char* di_result_name(uint32_t code);
