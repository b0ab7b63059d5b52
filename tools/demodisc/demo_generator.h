// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the whole demo disc into a directory: both resolutions, both movie sizes, the neutral
// and both language sets, loose and in archives. The same font gives the same bytes every time.
#include <string>

// The file that marks a directory as a demo disc, so a second run may replace it.
inline constexpr const char* demo_marker_name = "demodisc.txt";

// root is created when missing. An existing root must be empty or hold a disc written before
// (the marker file); the sets of that disc are removed first. On failure error says why.
bool demo_generate(const std::string& root, const std::string& font_path, std::string& error);
