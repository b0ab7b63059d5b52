// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The processors this program may run on (its affinity mask, as taskset sets it), at least 1.
unsigned tb_usable_processors();
