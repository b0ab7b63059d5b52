// SPDX-License-Identifier: GPL-3.0-or-later
// A cue sheet given as text, beside a .bin of a few empty 2352-byte sectors, read as if it were
// a drive: the reader refuses what it cannot use, and reads only sectors of its track.
#include "platform/files/tb_disc_reader.h"
#include "tests/fuzz/cue_work_dir.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// As for the image reader: libcdio's sheet reader keeps a copied name of some refused sheets.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcdio.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cue_work_dir dir("reader");
    const std::string cue = dir.write_sheet(data, size);
    tb_disc_reader reader(cue, [](uint32_t sector, int attempt) { return sector == 3 && attempt < 2; });
    std::vector<char> raw(tb_disc_reader::raw_sector);
    for (uint32_t s = 0; s < reader.sectors() && s < 64; ++s)
        reader.read_raw(s, raw.data());
    if (reader.read_raw(reader.sectors(), raw.data()))
        std::abort();
    return 0;
}
