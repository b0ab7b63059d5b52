#include "test_movies.h"

#include <cmath>
#include <cstdlib>
#include <vector>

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
        for (int k = 0; k < 3; ++k)
            distance = std::max(distance, std::abs(int(c[k]) - int(colour[k])));
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best_distance <= 14 ? best : -1;
}

bool write_test_movie(const std::string& path, const test_movie& movie, std::string* error)
{
    tb_movie_writer writer;
    bool ok = writer.open(path, movie.width, movie.height, movie.fps, movie.video, movie.audio, movie.sample_rate,
                          movie.channels);
    std::vector<uint8_t> picture(static_cast<size_t>(movie.width) * movie.height * 3);
    int samples_per_frame = movie.sample_rate / movie.fps;
    std::vector<int16_t> tone(static_cast<size_t>(samples_per_frame) * movie.channels);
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
                double phase = 2.0 * M_PI * test_tone_hz * static_cast<double>(sample) / movie.sample_rate;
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
