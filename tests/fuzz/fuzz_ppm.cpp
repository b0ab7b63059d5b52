// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the PPM decoder and the conversions.
#include "tests/fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_image(data, size, tb_image_ppm, tb_decode_ppm);
}
