// SPDX-License-Identifier: GPL-3.0-or-later
// A DAT file given as bytes: read its games, then match them against a track, so that every rom
// read is compared field by field.
#include "tools/brimdisc_tool/verify_dat.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<dat_game> games;
    std::string error;
    if (!read_dat(std::string(reinterpret_cast<const char*>(data), size), games, error))
        return 0;
    const std::vector<dat_track> tracks = {
        {"track 1",
         "disc.bin",
         {2352, "0badf00d", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"}}};
    std::string difference;
    match_dat(games, tracks, difference);
    return 0;
}
