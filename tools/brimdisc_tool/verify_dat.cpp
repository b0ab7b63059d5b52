// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/verify_dat.h"

#include "core/tb_name_fold.h"

#include <expat.h>

#include <cstring>
#include <memory>

namespace {

// Turns the XML text of a checksum list into games, then finds the game whose roms account for
// every track of an image. Expat calls on_start and on_end while read_dat parses; the two share a
// dat_reader, reached through the parser's user data, and append to the caller's vector. match_dat
// works on the finished list in two passes: first by size and checksums alone, and only when that
// fails by file name, to explain what differs.
struct dat_reader {
    std::vector<dat_game>* games;
    // 1 in the game element itself and 2 in its direct children, so a game with one rom goes 1, 2,
    // 1, 0.
    int depth_in_game = 0; // 0 outside a game
};

const char* attribute(const XML_Char** attributes, const char* name)
{
    // Expat passes names and values in turn and ends the array with a null, hence the step of 2.
    for (int i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

std::string text_of(const char* value)
{
    // An absent attribute becomes an empty string, which difference() takes as nothing to compare.
    return value ? value : "";
}

void XMLCALL on_start(void* data, const XML_Char* element, const XML_Char** attributes)
{
    auto& r = *static_cast<dat_reader*>(data);
    if (r.depth_in_game > 0) {
        // Counted before the test, so a direct child is at depth 2; a rom nested deeper is passed
        // over but still counted, to balance its end tag.
        ++r.depth_in_game;
        if (r.depth_in_game == 2 && std::strcmp(element, "rom") == 0)
            r.games->back().roms.push_back(
                {text_of(attribute(attributes, "name")), text_of(attribute(attributes, "size")),
                 text_of(attribute(attributes, "crc")), text_of(attribute(attributes, "md5")),
                 text_of(attribute(attributes, "sha1"))});
        return;
    }
    if (std::strcmp(element, "game") == 0 || std::strcmp(element, "machine") == 0) {
        r.games->push_back({text_of(attribute(attributes, "name")), {}});
        r.depth_in_game = 1;
    }
}

void XMLCALL on_end(void* data, const XML_Char*)
{
    auto& r = *static_cast<dat_reader*>(data);
    if (r.depth_in_game > 0)
        --r.depth_in_game;
}

struct parser_free {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// A checksum the entry doesn't give counts as agreeing.
bool same_hex(const std::string& given, const std::string& ours)
{
    return given.empty() || tb_fold_name(given) == tb_fold_name(ours);
}

// What differs between the rom and the track; empty when nothing does.
std::string difference(const dat_rom& rom, const verify_digest& d)
{
    // Compared as text, against the plain decimal form.
    if (!rom.size.empty() && rom.size != std::to_string(d.size))
        return "size " + std::to_string(d.size) + " where the entry has " + rom.size;
    if (!same_hex(rom.crc, d.crc32))
        return "CRC-32 differs";
    if (!same_hex(rom.md5, d.md5))
        return "MD5 differs";
    if (!same_hex(rom.sha1, d.sha1))
        return "SHA-1 differs";
    return "";
}

const dat_rom* rom_named(const dat_game& game, const std::string& file_name)
{
    for (const dat_rom& rom : game.roms)
        if (tb_fold_name(rom.name) == tb_fold_name(file_name))
            return &rom;
    return nullptr;
}

// Names play no part here, so an image whose files were renamed still matches.
bool holds(const dat_game& game, const dat_track& track)
{
    for (const dat_rom& rom : game.roms)
        if (difference(rom, track.digest).empty())
            return true;
    return false;
}

} // namespace

bool read_dat(const std::string& text, std::vector<dat_game>& games, std::string& error)
{
    games.clear();
    std::unique_ptr<XML_ParserStruct, parser_free> parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        error = "no XML parser";
        return false;
    }
    // Handlers write through this local, so it must outlive the XML_Parse call.
    dat_reader reader{&games};
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    // XML_TRUE marks the text as complete, so a document cut off inside an element is an error.
    if (XML_Parse(parser.get(), text.data(), int(text.size()), XML_TRUE) != XML_STATUS_OK) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser.get()));
        // The handlers may have added games before the error was met.
        games.clear();
        return false;
    }
    if (games.empty()) {
        error = "it lists no game";
        return false;
    }
    return true;
}

const dat_game* match_dat(const std::vector<dat_game>& games, const std::vector<dat_track>& tracks, std::string& why)
{
    for (const dat_game& game : games) {
        // Without tracks the loop below would leave this true and the first game would match.
        bool all = !tracks.empty();
        for (const dat_track& track : tracks)
            all = all && holds(game, track);
        if (all)
            return &game;
    }
    // The closest entry is one that names a track's file.
    for (const dat_game& game : games)
        for (const dat_track& track : tracks)
            if (const dat_rom* rom = rom_named(game, track.file_name)) {
                const std::string how = difference(*rom, track.digest);
                // A named track can agree while another fails: if track 1 matches and track 2
                // doesn't, the search goes on to track 2.
                if (!how.empty()) {
                    why = track.label + ": " + how + " from the entry \"" + game.name + "\"";
                    return nullptr;
                }
            }
    why = "no entry names the image's files or has their checksums";
    return nullptr;
}
