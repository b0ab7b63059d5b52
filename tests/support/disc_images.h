// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disc images made at test time from a directory tree, with the tools people make them with:
// xorriso for Rock Ridge and Joliet, genisoimage for Joliet over 8.3 names and for plain ISO 9660
// names, and a raw .bin/.cue with 2352-byte sectors written here from a 2048-byte image.
#include <string>

enum class image_kind { rock_ridge_joliet, joliet, iso9660, raw_cue };

struct image_variant {
    image_kind kind;
    const char* name;
};
inline constexpr image_variant image_variants[] = {
    {image_kind::rock_ridge_joliet, "rock_ridge_joliet"},
    {image_kind::joliet, "joliet"},
    {image_kind::iso9660, "iso9660"},
    {image_kind::raw_cue, "raw_cue"},
};

// Writes the tree as an image of the kind beside base (base + ".iso", or base + ".bin" and
// base + ".cue"); image = the file to use in paths. The raw image holds the Rock Ridge and
// Joliet image unless raw_from is given.
bool write_image(const std::string& tree, image_kind kind, const std::string& base, std::string& image,
                 image_kind raw_from = image_kind::rock_ridge_joliet);

// The 2048-byte image iso as a MODE1/2352 .bin (each sector with its sync, header, the data and
// zeros where EDC and ECC go) and its cue sheet.
bool write_raw_image(const std::string& iso, const std::string& bin, const std::string& cue);
