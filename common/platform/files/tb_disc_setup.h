// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Setting a disc up for the player: what the disc's own set-up program wrote into the registry on
// Windows, written into the option store. The data prefixes of the disc (a directory, a mounted
// disc or an image), the installation directory, and the launcher's three options when given.
// brimdisc-tool setup and the launcher's "Choose the disc..." and "Write the demo disc" share it.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct tb_disc_setup {
    std::string disc;                 // the disc's root directory or image
    std::string language = "english"; // "english" or "german"
    std::string startdir;             // empty: the disc, or the directory holding the image
    // The launcher's options ("640", "16", "1"); empty ones are not written.
    std::string resolution, colordepth, moviesize;
};

// The values written, name and value, in the order written.
using tb_store_values = std::vector<std::pair<std::string, std::string>>;

// Checks the disc and every value before anything is written, so a refused set-up leaves the
// store as it was. False with a sentence in error ("... is not a disc: it has no movies/
// directory"); written holds what reached the store.
bool tb_set_up_disc(const tb_disc_setup& setup, tb_store_values& written, std::string& error);

// The separator the store's prefixes are written with: the system's own, so that on Windows they
// read as the disc's own set-up wrote them ("C:\\disc\\lang_none\\").
constexpr char tb_prefix_separator = char(std::filesystem::path::preferred_separator);

// The directory as an absolute path in the system's separators that ends in one, as the store's
// prefixes are: the player joins the next path element to a prefix without one of its own.
std::string tb_directory_prefix(const std::string& directory);
