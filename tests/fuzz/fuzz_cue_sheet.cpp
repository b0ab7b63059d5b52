// SPDX-License-Identifier: GPL-3.0-or-later
// A cue sheet given as text, beside a .bin of the same name (a few empty 2352-byte sectors): the
// sheet's reader must refuse what it cannot use without a crash, and the image opened through
// it (when it opens) reads only inside its file.
#include "platform/files/tb_disc_image.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
struct work_dir {
    work_dir()
    {
        std::string pattern = "/tmp/brimdisc-fuzz-cue-XXXXXX";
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

// The sheet reader of libcdio keeps a file name it copied when it gives up on some broken
// sheets: a few bytes for each refused sheet, which the disk layer asks about once per run. That
// is the library's to free, not ours.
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
    tb_disc_image image(cue);
    char byte = 0;
    if (image.is_valid() && image.read_at(image.size(), 1, &byte))
        std::abort();
    return 0;
}
