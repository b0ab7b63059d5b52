// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disc's files as the player sees them for one setting: the neutral and the language set with
// the resolution's data, then the movie directory of the movie size, in the player's order and
// with its separators ("\" after each prefix).
#include "files/tb_filesystem.h"
#include "gfx/tb_res_image.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct disc_view {
    disc_view(const std::string& root, const std::string& resolution, const std::string& language,
              const std::string& movie_size);

    tb_filesystem files;
    std::vector<std::unique_ptr<tb_fileloader>> loaders;

    // The whole file through the registry, or empty with ok false.
    std::string read(const std::string& name, bool& ok);
    // The picture decoded by the player's decoder for the name's extension.
    std::unique_ptr<tb_res_image> image(const std::string& name);
    // Every name the sources serve: the files below the directories, the entries of the packs.
    std::set<std::string> names() const;
};
