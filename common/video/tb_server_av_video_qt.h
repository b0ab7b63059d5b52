// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second movie player, for ".mov" files: the server keeps one off-screen surface of the
// screen's size into which the movies are decoded at their box; each clip copies its movie's
// data into a private temporary file (so the movie may come from any source, packs included),
// plays it there, and copies its box from the off-screen surface onto the graphics server's
// drawing surface when drawn. The temporary file is removed with the clip; the movie is opened
// from it while the clip plays, and let go when it stops.
#include "core/tb_rect.h"
#include "video/tb_server_av_video.h"

#include <cstdint>
#include <memory>

class dd_surface;
class tb_file;
class tb_movie_sample;
class tb_movie_sound_output;
class tb_movie_stream;
class tb_movie_test_clock;
class tb_movie_surface;
class tb_server_gfx_ddraw;
class tb_sfx_server;
class tb_temp_file;

class tb_server_av_video_qt : public tb_server_av_video {
public:
    // sound gives the movies their sound output; none (or a silent server) plays them silently.
    // A test clock, when given, is the one the movies run on.
    tb_server_av_video_qt(tb_server_gfx_ddraw* target, tb_sfx_server* sound, tb_movie_test_clock* test_clock = nullptr);
    // Checks that no clip is left, then drops the off-screen surface.
    ~tb_server_av_video_qt() override;

    bool is_valid() override { return valid_; }

    tb_server_gfx_ddraw* ddraw;
    tb_sfx_server* sound;
    tb_movie_test_clock* test_clock;
    // Where the movies are decoded, one surface for both interface versions of the original.
    std::shared_ptr<dd_surface> offscreen;

private:
    bool valid_ = false;
};

class tb_avclip_video_qt : public tb_avclip_video {
public:
    tb_avclip_video_qt(tb_server_av_video_qt& server, tb_file* file);
    // Closes the movie, then removes its temporary file.
    ~tb_avclip_video_qt() override;

    bool play(float start) override;
    void stop() override;
    void set_loop(bool loop) override { loop_ = loop; }
    // False once the movie is done, drawn or not.
    bool is_playing() override;
    bool is_valid() override { return valid_; }
    void set_visible(bool visible) override { visible_ = visible; }
    void set_async_update(bool) override {}
    void draw_at(tb_pixel_point p) override;
    void draw_in(tb_pixel_point p0, tb_pixel_point p1) override;

    // Units of movie time per second, and the movie time now.
    int64_t time_scale() const { return time_scale_; }
    int64_t movie_time() const;
    const tb_rect& movie_box() const { return movie_box_; }
    // The temporary copy of the movie; empty for a clip that could not make one.
    const std::string& temp_name() const;

private:
    bool open();
    bool open_stream();
    void close_stream();
    int64_t stream_time() const;
    bool is_done() const;
    bool restore_offscreen(const char* call);

    tb_server_av_video_qt& qt_;
    bool valid_ = false;
    tb_file* file_;
    // Declared so that they go in the order they must: sample, stream, sound, temporary file.
    std::unique_ptr<tb_temp_file> temp_;
    std::unique_ptr<tb_movie_sound_output> sound_;
    std::unique_ptr<tb_movie_stream> stream_;
    std::unique_ptr<tb_movie_surface> target_;
    std::unique_ptr<tb_movie_sample> sample_;
    bool playing_ = false;
    bool first_update_ = false;
    bool loop_ = false;
    bool visible_ = true;
    tb_rect movie_box_;
    int64_t time_scale_ = 600;
    // The movie's place and length in units of 100 ns, kept while it has no stream.
    int64_t time_ = 0;
    int64_t duration_ = 0;
};
