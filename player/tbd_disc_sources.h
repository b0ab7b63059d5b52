#pragma once
// What the option store says about the disc, read as the player reads it: the start-up options
// and the file sources of its data directories, in the order they are added (the source added
// last is searched first).
#include <string>
#include <vector>

struct tbd_disc_source {
    bool pack;        // a numbered .pak series by its base, else a directory prefix
    std::string name; // exactly as the player opens it, backslashes included
};

// True when the option reads as a number and is exactly the wanted one.
bool tbd_option_is(const char* name, int wanted);

struct tbd_disc_sources {
    // resolution_tag is "res_640x480" or "res_1024x768", movie_tag "res_small\" or "res_large\".
    tbd_disc_sources(const std::string& resolution_tag, const std::string& movie_tag);

    std::vector<tbd_disc_source> sources;
    // The language-specific prefix names the German data.
    bool german = false;
};
