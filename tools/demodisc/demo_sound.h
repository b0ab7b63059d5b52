// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sounds of the demo disc, as 16-bit samples (interleaved when stereo).
#include <cstdint>
#include <vector>

// Silence of the given length with a short beep of the given pitch at its start, faded in and
// out so it does not click.
std::vector<int16_t> demo_beep(int rate, int channels, double seconds, double beep_seconds, double frequency);

// A soft chord on the given root that loops without a seam: every partial completes whole
// periods in the given length. Stereo puts the partials a little apart.
std::vector<int16_t> demo_ambient(int rate, int channels, int seconds, int root_frequency);
