// SPDX-License-Identifier: GPL-3.0-or-later
// The pack source over one archive given as bytes: open it as data00.pak, then size and read
// every entry it lists, whole and in part, and through the registry's handles, whose failed
// reads keep the file missing.
#include "files/tb_fileloader_pack.h"
#include "files/tb_filesystem.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
// A private directory for the archive, removed when the process ends.
struct work_dir {
    work_dir()
    {
        std::string pattern = "/tmp/brimdisc-fuzz-pack-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~work_dir()
    {
        unlink((path + "/data00.pak").c_str());
        rmdir(path.c_str());
    }
    std::string path;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const work_dir dir;
    {
        std::ofstream out(dir.path + "/data00.pak", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tb_fileloader_pack pack(dir.path + "/data");
    if (pack.count() == 0)
        return 0;
    tb_filesystem files;
    files.add_loader(&pack);
    uint32_t clock = 0;
    files.set_clock([&clock] { return clock; });
    for (const tb_pack_archive::entry& e : pack.archive(0).entries()) {
        uint32_t length = 0;
        std::string whole, part;
        bool sized = pack.get_size(e.name, length);
        bool read = pack.read_range(e.name, 0, UINT32_MAX, whole);
        // A read that succeeds gives exactly the size the directory claims.
        if (read && (!sized || whole.size() != length))
            std::abort();
        if (read && pack.read_range(e.name, length / 2, 7, part) && part != whole.substr(length / 2, 7))
            std::abort();

        // The handle agrees with the source; a file it cannot read stays missing, also when it
        // is asked again a second later.
        tb_file* file = files.open(e.name);
        std::string through;
        const bool handled = file->Read(through, 0, -1);
        if (handled != (read || (sized && length == 0)) || (read && through != whole))
            std::abort();
        if (!handled) {
            file->mark_missing();
            clock += tb_file::retry_interval_ms;
            if (!files.has_missing() || file->Read(through, 0, -1))
                std::abort();
        }
    }
    return 0;
}
