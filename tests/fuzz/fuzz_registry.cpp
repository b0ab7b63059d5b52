// SPDX-License-Identifier: GPL-3.0-or-later
// The option store's parser and editor over arbitrary files: whatever parses must take an edit,
// and the edited text must parse again with the new value in place and other values unchanged,
// in the encoding the file had.
#include "platform/system/tb_registry_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const char* const key = "HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc";

void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    tb_registry_text store;
    if (!store.parse(text))
        return 0;
    std::string other_before;
    bool had_other = store.find(key, "data_movie", other_before);
    std::string ignored;
    store.find("HKEY_LOCAL_MACHINE\\Software\\Other", "x", ignored);

    const std::string value = "C:\\\"new\" value\\";
    require(store.set(key, "option_resolution", value));
    tb_registry_text again;
    require(again.parse(store.text()));
    std::string read_back;
    require(again.find(key, "OPTION_RESOLUTION", read_back) && read_back == value);
    std::string other_after;
    require(again.find(key, "data_movie", other_after) == had_other);
    require(!had_other || other_after == other_before);
    // A file keeps its encoding.
    const bool utf16 = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    require(utf16 == (store.text().compare(0, 2, "\xFF\xFE") == 0));
    return 0;
}
