// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movies from files on disk through our movie streams: each clip opens its movie by the disk
// path of a directory source (never from a pack), decodes into a movie surface of the
// display's format, and copies it onto the graphics server's drawing surface when drawn. The
// movie's sound track plays through the sound server's output, in step with the pictures.
// The clip opens its movie once when made, to know it can; the stream with its decoding thread
// and frames then exists only while the clip plays: opened by play, closed by stop, which
// keeps the picture shown (the movie surface, made by the first play or draw).
#include "core/tb_rect.h"
#include "video/tb_server_av_video.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class dd_surface;
class tb_file;
class tb_movie_sample;
class tb_movie_sound_output;
class tb_movie_stream;
class tb_movie_test_clock;
class tb_movie_surface;
class tb_server_gfx_ddraw;
class tb_sfx_server;

class tb_server_av_video_dshow : public tb_server_av_video {
public:
    // sound gives the movies their sound output; none (or a silent server) plays them silently.
    // A test clock, when given, is the one the movies run on.
    tb_server_av_video_dshow(tb_server_gfx_ddraw* target, tb_sfx_server* sound,
                             tb_movie_test_clock* test_clock = nullptr);
    // Checks that no clip is left.
    ~tb_server_av_video_dshow() override;

    bool is_valid() override { return valid_; }
    // A movie plays without sound for this reason: logged the first time it is given.
    void tell_silent(const std::string& reason);

    tb_server_gfx_ddraw* ddraw;
    tb_sfx_server* sound;
    tb_movie_test_clock* test_clock;

private:
    bool valid_ = true;
    std::set<std::string> silent_reasons_;
};

class tb_avclip_video_dshow : public tb_avclip_video {
public:
    tb_avclip_video_dshow(tb_server_av_video_dshow& server, tb_file* file);
    ~tb_avclip_video_dshow() override;

    bool play(float start) override;
    void stop() override;
    void set_loop(bool loop) override { loop_ = loop; }
    bool is_playing() override;
    bool is_valid() override { return valid_; }
    void set_visible(bool visible) override { visible_ = visible; }
    void set_async_update(bool async) override { async_update_ = async; }
    void draw_at(tb_pixel_point p) override;
    void draw_in(tb_pixel_point p0, tb_pixel_point p1) override;

    // The position to seek to, or where stop paused, in 100 ns.
    int64_t time() const { return time_; }
    // While playing; none once stopped.
    tb_movie_stream* stream() const { return stream_.get(); }
    // From the first play or draw on.
    dd_surface* surface() const { return surface_.get(); }

private:
    // Opens the stream, with its sample on the movie surface (made when there is none).
    bool open();
    bool create_surface();
    void close_stream();
    bool restore_surface(const char* call);
    void update_frame();
    void update_frame_async();
    void blit(tb_pixel_point p0, tb_pixel_point p1);

    tb_server_av_video_dshow& dshow_;
    bool valid_ = false;
    tb_file* file_;
    // Declared so that they go in the order they must: sample, surface, stream, sound.
    std::unique_ptr<tb_movie_sound_output> sound_;
    std::unique_ptr<tb_movie_stream> stream_;
    std::shared_ptr<dd_surface> surface_;
    std::unique_ptr<tb_movie_surface> target_;
    std::unique_ptr<tb_movie_sample> sample_;
    tb_rect movie_rect_;
    bool loop_ = false;
    bool visible_ = true;
    bool async_update_ = false;
    bool first_update_ = true;
    // Set when the polled update was restarted at the end of a loop; one per clip, since
    // several movies (a looping one and a random one on the main menu) play at once.
    bool restart_ = false;
    int64_t time_ = 0;
};
