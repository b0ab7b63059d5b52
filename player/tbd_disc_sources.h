// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the option store says about the disc, read as the player reads it: the start-up options
// and the file sources of its data directories, in the order they are added (the source added
// last is searched first). A run may be given a disc of its own, or look for one where the store
// names none or names one that is gone; the store itself is never changed here.
#include "platform/files/tb_disc_locator.h"

#include <optional>
#include <string>
#include <vector>

struct tbd_disc_source {
    bool pack;        // a numbered .pak series by its base, else a directory prefix
    std::string name; // exactly as the player opens it, backslashes included
};

// True when the option reads as a number and is exactly the wanted one.
bool tbd_option_is(const char* name, int wanted);

// How one run chooses its disc.
struct tbd_disc_request {
    // A disc root (directory or image) to play for this run instead of what the store names.
    std::string disc;
    // Whether to look for the disc in places when the store names none, or names one that is not
    // there (a disc mounted elsewhere, or a store brought over with drive letters, "D:\lang_none\").
    bool search = false;
    tb_disc_places places;
};

// The three data prefixes, each absent when not given (an empty one is a prefix too).
struct tbd_disc_prefixes {
    std::optional<std::string> lang_none, lang_specific, movie;

    // The prefixes of the disc at root, with the language of language_prefix (German when it
    // names "lang_german", else English).
    static tbd_disc_prefixes of_root(const std::string& root, const std::string& language_prefix);
    bool empty() const { return !lang_none && !lang_specific && !movie; }
};

// The prefixes for this run: the request's disc, else the store's, else a disc found. Each
// choice that is not simply the store's is written to the log.
tbd_disc_prefixes tbd_choose_prefixes(const tbd_disc_prefixes& stored, const tbd_disc_request& request);

// The sources of these prefixes, in the order the player adds them.
std::vector<tbd_disc_source> tbd_sources_of(const tbd_disc_prefixes& prefixes, const std::string& resolution_tag,
                                            const std::string& movie_tag);

struct tbd_disc_sources {
    // resolution_tag is "res_640x480" or "res_1024x768", movie_tag "res_small\" or "res_large\".
    tbd_disc_sources(const std::string& resolution_tag, const std::string& movie_tag,
                     const tbd_disc_request& request = {});

    std::vector<tbd_disc_source> sources;
    // The language-specific prefix names the German data.
    bool german = false;
};
