// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Computes the demo disc's sounds as sine waves, frame by frame, writing one sample per channel
// side by side. The two functions are independent and keep no state.
std::vector<int16_t> demo_beep(int rate, int channels, double seconds, double beep_seconds, double frequency)
{
    const size_t frames = size_t(seconds * rate);
    // A beep longer than the whole sound is cut to fit the buffer.
    const size_t beep_frames = std::min(frames, size_t(beep_seconds * rate));
    // At least 1, because the envelope divides by it.
    const size_t fade = std::max<size_t>(beep_frames / 8, 1);
    std::vector<int16_t> out(frames * size_t(channels), 0);
    for (size_t i = 0; i < beep_frames; ++i) {
        // With 800 beep frames the fade is 100: frame 50 has level 0.5, frame 400 has 1 and frame
        // 799 has 0.
        const double envelope = double(std::min({i, beep_frames - 1 - i, fade})) / double(fade);
        const double v = 9000.0 * envelope * std::sin(2 * std::numbers::pi * frequency * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v));
    }
    return out;
}

std::vector<int16_t> demo_ambient(int rate, int channels, int seconds, int root_frequency)
{
    // Whole-number frequencies repeat exactly after one second, so any whole length loops.
    const int partials[] = {root_frequency, root_frequency * 5 / 4, root_frequency * 3 / 2, root_frequency * 2};
    const size_t frames = size_t(seconds) * size_t(rate);
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // A slow swell, one cycle per second, also seamless.
        const double swell = 0.75 + 0.25 * std::sin(2 * std::numbers::pi * t);
        for (int c = 0; c < channels; ++c) {
            double v = 0;
            for (int k = 0; k < 4; ++k) {
                // The stereo weights add up to 2.5 per channel, so a sample stays within 2600 *
                // 2.5 = 6500.
                const double pan = channels == 2 ? ((k + c) % 2 ? 0.8 : 0.45) : 0.6;
                v += pan * std::sin(2 * std::numbers::pi * partials[k] * t);
            }
            out[i * size_t(channels) + size_t(c)] = int16_t(std::lround(2600.0 * swell * v));
        }
    }
    return out;
}
