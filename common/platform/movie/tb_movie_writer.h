// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes real movie files with the platform's encoders: AVI or QuickTime movies from RGB frames
// and 16-bit sound, or a sound-only WAVE file. The container follows the file's extension
// (".avi", ".mov", ".wav"). Used by the demo-disc generator and by the tests that need movies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class tb_movie_video {
    none, // sound only (a WAVE file)
    cinepak,
    msvideo1,
    mjpeg,
    mpeg4,
};

enum class tb_movie_audio {
    none,
    pcm_s16,   // 16-bit PCM
    pcm_u8,    // 8-bit PCM
    ima_adpcm, // IMA ADPCM (the QuickTime flavour in a .mov)
    mp2,       // MPEG audio layer 2
};

class tb_movie_writer {
public:
    tb_movie_writer();
    tb_movie_writer(const tb_movie_writer&) = delete;
    tb_movie_writer& operator=(const tb_movie_writer&) = delete;
    // A writer that was not closed removes its unfinished file.
    ~tb_movie_writer();

    // width, height and fps are ignored without video; sample_rate and channels without sound.
    bool open(const std::string& path, int width, int height, int fps, tb_movie_video video, tb_movie_audio audio,
              int sample_rate, int channels);
    // One frame of width x height RGB24 pixels, rows top to bottom; pitch 0 means width * 3.
    bool add_frame(const uint8_t* rgb, int pitch = 0);
    // Interleaved 16-bit samples, frames x channels values.
    bool add_audio(const int16_t* samples, size_t frames);
    // Flushes the encoders and finishes the file; false if anything failed since open.
    bool close();

    // What went wrong last, for the caller's log.
    const std::string& error() const { return error_; }

private:
    struct state;
    bool fail(const std::string& what);

    std::unique_ptr<state> state_;
    std::string error_;
};
