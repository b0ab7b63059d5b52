// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The local time of a moment, for names that carry the date and time they were made.
#include <ctime>

std::tm tb_local_time(std::time_t moment);
