// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What verify found, as printed and as the JSON report that --report writes.
#include "tools/brimdisc_tool/verify_checks.h"
#include "tools/brimdisc_tool/verify_dat.h"

#include <string>
#include <vector>

struct verify_result {
    std::string disc;
    std::vector<dat_track> tracks; // empty for a directory
    dat_track sheet;               // a cue sheet's own checksums, when the image is one
    std::string dat_entry;         // the DAT's matching game, when one matches
    std::string dat_difference;    // else why none does, when a DAT was given
    std::vector<verify_problem> problems;
    size_t files = 0;
    uint64_t bytes = 0;
};

std::string report_json(const verify_result& result);
