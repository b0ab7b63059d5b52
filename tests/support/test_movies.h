// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test movies made with our own writer: frame i is one solid colour, frame_colour(i), and the
// sound is a steady tone, so a test can tell from one pixel which frame it sees and from the
// mixed samples that the sound track plays.
#include "platform/movie/tb_movie_writer.h"

#include <array>
#include <cstdint>
#include <string>

struct test_movie {
    tb_movie_video video = tb_movie_video::cinepak;
    tb_movie_audio audio = tb_movie_audio::pcm_s16;
    int width = 32;
    int height = 24;
    int fps = 25;
    int frames = 10;
    int sample_rate = 22050;
    int channels = 1;
};

using test_rgb = std::array<uint8_t, 3>;

// Steps of 32 in red and green keep neighbouring frames apart after lossy coding.
test_rgb frame_colour(int index);
// The frame whose colour is nearest, or -1 when none is within the coding error.
int frame_of_colour(test_rgb colour);
// The tone's amplitude and frequency.
constexpr int test_tone_amplitude = 8000;
constexpr int test_tone_hz = 440;

// Writes the movie; false (with the writer's error in error) when the writer fails.
bool write_test_movie(const std::string& path, const test_movie& movie, std::string* error = nullptr);

// Rewrites the frame rate that an AVI file's headers give its picture stream to rate / scale
// frames per second (the stream header's rate and scale, the main header's time per frame),
// leaving the frames as they are; false when the file has no such headers.
bool set_avi_frame_rate(const std::string& path, uint32_t rate, uint32_t scale);
