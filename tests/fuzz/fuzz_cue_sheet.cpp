// SPDX-License-Identifier: GPL-3.0-or-later
// A cue sheet given as text, beside a .bin of the same name (a few empty 2352-byte sectors): the
// sheet's reader must refuse what it cannot use without a crash, and the image opened through
// it (when it opens) reads only inside its file.
#include "platform/files/tb_disc_image.h"
#include "tests/fuzz/cue_work_dir.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// The sheet reader of libcdio keeps a file name it copied when it gives up on some broken
// sheets: a few bytes for each refused sheet, which the disk layer asks about once per run. That
// is the library's to free, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcdio.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cue_work_dir dir("cue");
    const std::string cue = dir.write_sheet(data, size);
    tb_disc_image image(cue);
    char byte = 0;
    if (image.is_valid() && image.read_at(image.size(), 1, &byte))
        std::abort();
    return 0;
}
