// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Logiqx XML "DAT": the known-good checksums that disc-preservation lists publish, one game
// (or machine) element per disc with one rom element per file: name, size, crc, md5, sha1.
// Read with expat; a document that is not well-formed XML or holds no game is refused.
#include "tools/brimdisc_tool/verify_digest.h"

#include <string>
#include <vector>

struct dat_rom {
    std::string name;
    std::string size; // as written; compared as a decimal number
    std::string crc, md5, sha1;
};

struct dat_game {
    std::string name;
    std::vector<dat_rom> roms;
};

// The games of the document text; false with error (the parser's words and the line) otherwise.
bool read_dat(const std::string& text, std::vector<dat_game>& games, std::string& error);

// One file of the image as it is checksummed: "track 1" and the file's name.
struct dat_track {
    std::string label;
    std::string file_name;
    verify_digest digest;
};

// The game whose roms hold every track (same size and every checksum the rom gives, letter case
// aside), or null; difference then says which track differs from the closest game and how.
const dat_game* match_dat(const std::vector<dat_game>& games, const std::vector<dat_track>& tracks,
                          std::string& difference);
