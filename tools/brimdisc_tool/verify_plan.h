// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What verify reads: every file of every source the player registers for the disc, in every
// variant the disc holds, each file once. An archive member is checked in its own archive, so a
// copy that a later archive hides is checked as well.
#include "tools/brimdisc_tool/tool_sources.h"

#include <cstdint>
#include <string>
#include <vector>

struct verify_job {
    std::string name;      // as the player asks for it
    std::string source;    // where it is: the archive's path or the directory's
    std::string archive;   // the .pak that holds it, empty for a directory's file
    size_t entry = 0;      // its place among the archive's entries
    std::string directory; // the directory source, as the player names it
    uint64_t size = 0;
    std::vector<size_t> variants; // the variants whose sources reach it
};

struct verify_problem {
    std::string name;
    std::string source;
    std::string what;
};

struct verify_plan {
    std::string root;
    std::vector<tool_sources::disc_variant> variants;
    std::vector<verify_job> jobs;
    uint64_t bytes = 0;
    std::vector<verify_problem> problems; // found while planning: archives that do not open
};

verify_plan plan_verify(const std::string& root);
