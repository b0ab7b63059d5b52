// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font file the demo disc is drawn with, found through fontconfig as every program of the
// desktop finds its fonts: DejaVu Sans Bold, wherever the system keeps it. The disc's pixels
// are known to its tests, so another face in its place is refused, not used.
#include <string>

// The path of the font file; false with the reason when fontconfig has no DejaVu Sans Bold.
bool demo_find_font_file(std::string& path, std::string& error);
