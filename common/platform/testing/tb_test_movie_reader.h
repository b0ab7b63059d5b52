// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A movie file read back with the codec library's own demuxers and decoders, independent of the
// movie stream, for tests of what writes movies.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct tb_test_movie_contents {
    std::string video_codec = "none"; // the codec library's name of the stream's codec
    std::string audio_codec = "none";
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 3>> centres; // RGB of each decoded picture's centre, in order
    int64_t samples = 0;                         // decoded sample frames
    int peak = 0;                                // largest sample value, as 16 bits
};

// Empty contents when the file cannot be opened as a movie.
tb_test_movie_contents tb_test_read_movie(const std::string& path);

// The file name of one of the codec library's parts ("avformat", "avcodec") as the dynamic
// loader looks for it: "libavformat.so.59".
std::string tb_test_movie_library_file(const std::string& part);
