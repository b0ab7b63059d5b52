// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder a cue sheet fuzz target writes its input into: a .bin of a few empty 2352-byte
// sectors beside the sheet "disc.cue", made once and removed at the end.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

struct cue_work_dir {
    explicit cue_work_dir(const char* name)
    {
        std::string pattern = std::string("/tmp/brimdisc-fuzz-") + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        std::ofstream(path + "/disc.bin", std::ios::binary) << std::string(40 * 2352, '\0');
    }
    ~cue_work_dir()
    {
        unlink((path + "/disc.bin").c_str());
        unlink((path + "/disc.cue").c_str());
        rmdir(path.c_str());
    }
    // Writes the input as the sheet; its path.
    std::string write_sheet(const uint8_t* data, size_t size) const
    {
        const std::string cue = path + "/disc.cue";
        std::ofstream(cue, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return cue;
    }
    std::string path;
};
