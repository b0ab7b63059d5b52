// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_sounds.h"

#include "tests/support/test_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace test_sounds {
namespace {
using test_bytes::put16;
using test_bytes::put32;
// Makes PCM samples, wraps them in a WAVE file and measures mixed stereo output. tone and level
// work in 16-bit steps and leave the sample width to put_sample, so wave must be given the same
// pcm that made the samples, or its header describes them wrongly. frequency, peak and roughness
// take their range from end_of and count in frames, so frame i of a channel is at 2 * i + channel.
void put_sample(std::string& out, const pcm& format, double value)
{
    long v = std::lround(std::clamp(value, -32768.0, 32767.0));
    // 8-bit samples are unsigned with silence at 128: a value of 8000 becomes 31 steps and is
    // stored as 159. Any other width is written as 16 bits.
    if (format.bits == 8)
        out += char(std::clamp(128 + std::lround(value / 256.0), 0l, 255l));
    else
        put16(out, uint32_t(v) & 0xffff);
}

// One past the last frame to measure, held to the stream's length; a first beyond the end leaves
// the callers' loops with nothing to do.
size_t end_of(const std::vector<int16_t>& stereo, size_t first, size_t count)
{
    size_t frames = stereo.size() / 2;
    return count == 0 ? frames : std::min(frames, first + count);
}
} // namespace

std::string tone(const pcm& format, double hz, double peak, uint32_t frames)
{
    std::string out;
    for (uint32_t i = 0; i < frames; ++i) {
        double value = peak * std::sin(2 * std::numbers::pi * hz * i / format.rate);
        for (int c = 0; c < format.channels; ++c)
            put_sample(out, format, value);
    }
    return out;
}

std::string level(const pcm& format, int value, uint32_t frames)
{
    std::string out;
    for (uint32_t i = 0; i < frames * format.channels; ++i)
        put_sample(out, format, value);
    return out;
}

std::string wave(const pcm& format, const std::string& samples)
{
    std::string out = "RIFF";
    // Counts what follows this field: "WAVE", the format chunk's header and body, the data chunk's
    // header and the samples. 100 sample bytes give 136.
    put32(out, uint32_t(4 + 8 + 16 + 8 + samples.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, format.channels);
    put32(out, format.rate);
    // Bytes per frame: two channels of 16 bits make 4, and at a rate of 22050 that is 88200 bytes
    // per second.
    uint32_t block = format.channels * format.bits / 8u;
    put32(out, block * format.rate);
    put16(out, block);
    put16(out, format.bits);
    out += "data";
    put32(out, uint32_t(samples.size()));
    return out + samples;
}

std::string chunk_body(const std::string& file, const std::string& id)
{
    // The first chunk comes after "RIFF", the size and the form type, 12 bytes in. id must be four
    // characters long to match.
    for (size_t at = 12; at + 8 <= file.size();) {
        size_t size = uint8_t(file[at + 4]) | uint8_t(file[at + 5]) << 8 | uint8_t(file[at + 6]) << 16 |
                      size_t(uint8_t(file[at + 7])) << 24;
        if (file.compare(at, 4, id) == 0)
            return file.substr(at + 8, size);
        // Chunks start at even offsets, so an odd body has a padding byte its size leaves out:
        // size 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    return "";
}

double frequency(const std::vector<int16_t>& stereo, uint32_t rate, int channel, size_t first, size_t count)
{
    size_t end = end_of(stereo, first, count);
    // Upward zero crossings, placed between frames by linear interpolation.
    double first_crossing = -1;
    double last_crossing = -1;
    int crossings = 0;
    for (size_t i = first + 1; i < end; ++i) {
        int a = stereo[2 * (i - 1) + channel];
        int b = stereo[2 * i + channel];
        if (a < 0 && b >= 0) {
            // From -100 at frame 9 to 300 at frame 10 the crossing is at 9.25. a is below zero and
            // b is not, so the divisor is never zero.
            double at = double(i - 1) + double(-a) / double(b - a);
            if (crossings == 0)
                first_crossing = at;
            last_crossing = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    // n crossings span n - 1 periods: 11 of them over 500 frames at rate 22050 give 441 Hz.
    return (crossings - 1) * double(rate) / (last_crossing - first_crossing);
}

int peak(const std::vector<int16_t>& stereo, int channel, size_t first, size_t count)
{
    int most = 0;
    // Widened to int first, because -32768 has no positive 16-bit counterpart; the result can be
    // 32768.
    for (size_t i = first, end = end_of(stereo, first, count); i < end; ++i)
        most = std::max(most, std::abs(int(stereo[2 * i + channel])));
    return most;
}

int roughness(const std::vector<int16_t>& stereo, int channel, size_t first, size_t count)
{
    int most = 0;
    for (size_t i = first + 1, end = end_of(stereo, first, count); i + 1 < end; ++i) {
        // An even ramp 0, 100, 200 gives 0, while a jump 0, 0, 1000 gives 1000. Each step needs
        // both neighbours, so fewer than three frames measure 0.
        int d = stereo[2 * (i + 1) + channel] - 2 * stereo[2 * i + channel] + stereo[2 * (i - 1) + channel];
        most = std::max(most, std::abs(d));
    }
    return most;
}

} // namespace test_sounds
