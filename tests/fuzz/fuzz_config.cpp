// SPDX-License-Identifier: GPL-3.0-or-later
// The config reader over arbitrary text, with every getter on every key it found.
#include "player/tbd_config.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tbd_config config(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : config.entries()) {
        std::string text;
        long number = 0;
        float numbers[4] = {};
        config.get_string(key, text);
        config.get_int(key, number);
        config.get_pos(key, numbers);
        config.get_box(key, numbers);
    }
    return 0;
}
