// SPDX-License-Identifier: GPL-3.0-or-later
// A cue sheet given as text, beside a .bin of a few empty 2352-byte sectors, read as if it were
// a drive: the reader refuses what it cannot use, and reads only sectors of its track.
#include "platform/files/tb_disc_reader.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
struct work_dir {
    work_dir()
    {
        std::string pattern = "/tmp/brimdisc-fuzz-reader-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        std::ofstream(path + "/disc.bin", std::ios::binary) << std::string(40 * 2352, '\0');
    }
    ~work_dir()
    {
        unlink((path + "/disc.bin").c_str());
        unlink((path + "/disc.cue").c_str());
        rmdir(path.c_str());
    }
    std::string path;
};
} // namespace

// As for the image reader: libcdio's sheet reader keeps a copied name of some refused sheets.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcdio.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const work_dir dir;
    const std::string cue = dir.path + "/disc.cue";
    std::ofstream(cue, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    tb_disc_reader reader(cue, [](uint32_t sector, int attempt) { return sector == 3 && attempt < 2; });
    std::vector<char> raw(tb_disc_reader::raw_sector);
    for (uint32_t s = 0; s < reader.sectors() && s < 64; ++s)
        reader.read_raw(s, raw.data());
    if (reader.read_raw(reader.sectors(), raw.data()))
        std::abort();
    return 0;
}
