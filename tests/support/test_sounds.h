// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sounds for the tests: tones in any PCM format, RIFF WAVE files around them, and measurements
// of the mixed output (16-bit stereo frames), so tests check what a listener would hear.
#include <cstdint>
#include <string>
#include <vector>

namespace test_sounds {

struct pcm {
    uint32_t rate = 22050;
    uint16_t channels = 1;
    uint16_t bits = 16;
};

// frames frames of a sine of the given frequency and peak (in 16-bit steps; 8-bit samples get
// peak / 256), the same in every channel, starting at phase 0.
std::string tone(const pcm& format, double hz, double peak, uint32_t frames);
// frames frames of a constant value (16-bit steps).
std::string level(const pcm& format, int value, uint32_t frames);
// A RIFF WAVE file: a 16-byte PCM format chunk and a data chunk holding samples.
std::string wave(const pcm& format, const std::string& samples);
// The body of the first chunk with that identifier in a RIFF file; empty when there is none.
std::string chunk_body(const std::string& file, const std::string& id);

// Measurements of channel (0 left, 1 right) of interleaved stereo frames from first, count
// frames (count 0: to the end).
double frequency(const std::vector<int16_t>& stereo, uint32_t rate, int channel = 0, size_t first = 0,
                 size_t count = 0);
int peak(const std::vector<int16_t>& stereo, int channel = 0, size_t first = 0, size_t count = 0);
// The largest step between neighbouring frames' second difference, |x[n+1] - 2x[n] + x[n-1]|: a
// smooth tone keeps it small, a click or a gap makes it jump.
int roughness(const std::vector<int16_t>& stereo, int channel = 0, size_t first = 0, size_t count = 0);

} // namespace test_sounds
