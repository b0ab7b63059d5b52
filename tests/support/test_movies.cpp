// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_movies.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

// Makes movies whose frames can be told apart by colour, and patches the rate fields of finished
// AVI files. frame_colour turns the index into steps of red and green (index 10 gives 80, 48, 128)
// and starts again after 64 frames, so frame_of_colour, which searches those 64 colours, returns
// the index modulo 64. write_test_movie opens the writer, adds picture and then sound for each
// frame, and closes it; the first call that fails stops the rest.
test_rgb frame_colour(int index)
{
    return {static_cast<uint8_t>(16 + 32 * (index % 8)), static_cast<uint8_t>(16 + 32 * ((index / 8) % 8)), 128};
}

int frame_of_colour(test_rgb colour)
{
    int best = -1;
    int best_distance = 1 << 30;
    for (int i = 0; i < 64; ++i) {
        test_rgb c = frame_colour(i);
        int distance = 0;
        // The distance is the largest difference in one channel, not a sum over the three.
        for (int k = 0; k < 3; ++k)
            distance = std::max(distance, std::abs(int(c[k]) - int(colour[k])));
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    // Two of the colours differ by at least 32 in red or green, so a limit below 16 can never fit
    // both. With the other channels exact, red 94 still counts as 80, while 95 gives -1.
    return best_distance <= 14 ? best : -1;
}

bool write_test_movie(const std::string& path, const test_movie& movie, std::string* error)
{
    tb_movie_writer writer;
    bool ok = writer.open(path, movie.width, movie.height, movie.fps, movie.video, movie.audio, movie.sample_rate,
                          movie.channels);
    std::vector<uint8_t> picture(static_cast<size_t>(movie.width) * movie.height * 3);
    // The division drops the remainder: 22050 / 25 is exactly 882, but at 24 frames per second
    // 918.75 becomes 918 and the sound ends a little before the picture.
    int samples_per_frame = movie.sample_rate / movie.fps;
    std::vector<int16_t> tone(static_cast<size_t>(samples_per_frame) * movie.channels);
    // Runs on across frames, so the sine keeps its phase and no click falls on a frame boundary.
    int64_t sample = 0;
    for (int i = 0; ok && i < movie.frames; ++i) {
        if (movie.video != tb_movie_video::none) {
            test_rgb c = frame_colour(i);
            for (size_t p = 0; p < picture.size(); p += 3) {
                picture[p] = c[0];
                picture[p + 1] = c[1];
                picture[p + 2] = c[2];
            }
            ok = writer.add_frame(picture.data());
        }
        if (ok && movie.audio != tb_movie_audio::none) {
            for (int s = 0; s < samples_per_frame; ++s, ++sample) {
                double phase = 2.0 * std::numbers::pi * test_tone_hz * static_cast<double>(sample) / movie.sample_rate;
                auto value = static_cast<int16_t>(test_tone_amplitude * std::sin(phase));
                for (int c = 0; c < movie.channels; ++c)
                    tone[static_cast<size_t>(s * movie.channels + c)] = value;
            }
            ok = writer.add_audio(tone.data(), static_cast<size_t>(samples_per_frame));
        }
    }
    ok = ok && writer.close();
    if (!ok && error)
        *error = writer.error();
    return ok;
}

namespace {

// Overwrites four bytes in place, lowest byte first, as AVI stores its numbers; the string must
// already reach at + 4.
void put32_at(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
}

} // namespace

bool set_avi_frame_rate(const std::string& path, uint32_t rate, uint32_t scale)
{
    std::string bytes;
    {
        // The inner scope closes the file before the same path is opened for writing below.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The main header's microseconds per frame comes 8 bytes after "avih"; a stream header
    // ("strh", size, then "vids") holds scale and rate 28 and 32 bytes after its name.
    const size_t main = bytes.find("avih");
    size_t stream = bytes.find("strh");
    // A sound track has a "strh" of its own, so the search goes on until the type after the size
    // says "vids".
    while (stream != std::string::npos && bytes.compare(stream + 8, 4, "vids") != 0)
        stream = bytes.find("strh", stream + 4);
    // 36 is the end of the rate field, the last one patched. The file is untouched until all these
    // checks have passed.
    if (main == std::string::npos || stream == std::string::npos || stream + 36 > bytes.size() || rate == 0)
        return false;
    // Multiplied in 64 bits, since a scale of 5000 would already overflow 32. Rate 30000 and scale
    // 1001 give 33366 microseconds.
    put32_at(bytes, main + 8, uint32_t(uint64_t(scale) * 1000000 / rate));
    put32_at(bytes, stream + 28, scale);
    put32_at(bytes, stream + 32, rate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
