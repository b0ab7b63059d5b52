// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file sources of a command, registered as the player registers them: directories and pack
// series from the command line, the disc's sources from the option store, and the built-in files.
#include "files/tb_filesystem.h"
#include "player/tbd_disc_sources.h"
#include "tools/brimdisc_tool/tool_args.h"

#include <memory>
#include <string>
#include <vector>

class tool_sources {
public:
    enum class kind { builtin, directory, pack };
    struct source {
        std::string label;
        tb_fileloader* loader;
        kind type;
    };

    // One of the disc's data sets: a language, a resolution and a movie size.
    struct disc_variant {
        bool german = false;
        bool large_screen = false;
        bool large_movies = false;
    };

    static std::string help();
    // Every variant the disc at root holds: each language set present, both resolutions and
    // both movie sizes.
    static std::vector<disc_variant> variants_of(const std::string& root);
    // The player's sources for the disc at root (a directory or an image) in the variant, in
    // the order the player adds them.
    static std::vector<tbd_disc_source> sources_of(const std::string& root, const disc_variant& variant);
    void add_root(const std::string& root, const disc_variant& variant);
    // Adds the sources as the player does; false when there are none.
    bool add_player_sources(const std::vector<tbd_disc_source>& sources);

    // Takes the source options out of args; false with error set when one does not fit.
    bool take(tool_args& args, std::string& error);
    // take(), then exactly count positional words into words; a usage exit code otherwise.
    int take_with_words(tool_args& args, size_t count, const std::string& usage, std::vector<std::string>& words);
    // The whole file as the player reads it; an exit code with the reason printed otherwise.
    int read(const std::string& name, std::string& bytes);
    // True when no directory or pack was given (the built-in files do not count).
    bool empty() const { return disc_sources_ == 0; }

    tb_filesystem& files() { return files_; }
    // The sources, the one searched first at the front.
    std::vector<const source*> search_order() const;
    // Every name a source holds: file names below a directory, entry names of a pack series.
    std::vector<std::string> names(const source& s) const;
    // The label of the source that serves name; for a pack series, the archive's path.
    std::string label_for(const source& s, const std::string& name) const;

private:
    void add(std::unique_ptr<tb_fileloader> loader, const std::string& label, kind type);
    bool add_disc(tool_args& args, std::string& error);

    std::vector<std::unique_ptr<tb_fileloader>> owned_;
    std::vector<source> sources_; // in the order added
    size_t disc_sources_ = 0;
    tb_filesystem files_;
};
