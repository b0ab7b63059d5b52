// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the plan's checks on a fixed number of threads, each with its own worker, taking the next
// file as it finishes one; the problems come back in the plan's order whatever thread found them.
// While it runs, a progress line (files and bytes done, time left) is drawn on a terminal.
#include "tools/brimdisc_tool/verify_checks.h"

#include <vector>

std::vector<std::vector<verify_problem>> run_checks(const verify_plan& plan, unsigned threads, bool progress);
