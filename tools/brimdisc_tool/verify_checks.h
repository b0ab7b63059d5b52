// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks of one file, chosen by its kind from a table: pictures and sounds through the
// player's decoders, movies through its movie streams to their end, a screen's config.ini for the
// files it names. Every file is first read whole through its source, which for an archive member
// checks its CRC-32. A worker belongs to one thread: it opens the sources it reads by itself.
#include "files/tb_fileloader_path.h"
#include "files/tb_pack_archive.h"
#include "tools/brimdisc_tool/verify_plan.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class verify_worker {
public:
    explicit verify_worker(const verify_plan& plan) : plan_(plan) {}

    // The problems of the job's file (none when it is good).
    std::vector<verify_problem> check(const verify_job& job);

    // What the checks of the table use.
    bool movie_path(const verify_job& job, std::string& native);
    // Whether every variant that reaches job finds name.
    bool found_everywhere(const verify_job& job, const std::string& name);

private:
    bool read(const verify_job& job, std::string& bytes, std::string& problem);
    tb_fileloader_path& directory(const std::string& prefix);

    const verify_plan& plan_;
    std::map<std::string, std::unique_ptr<tb_pack_archive>> archives_;
    std::map<std::string, std::unique_ptr<tb_fileloader_path>> directories_;
    std::map<size_t, std::unique_ptr<tool_sources>> variants_;
};
