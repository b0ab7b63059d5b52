// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the WAVE decoder, including the converter for compressed formats.
#include "sound/tb_res_sound.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tb_res_sound sound(std::string(reinterpret_cast<const char*>(data), size));
    // An invalid sound keeps no samples.
    if (!sound.IsValid() && !sound.samples.empty())
        __builtin_trap();
    return 0;
}
