// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/tb_server_av_video_dshow.h"

#include "core/tb_log.h"
#include "core/tb_result_names.h"
#include "core/tb_saturate.h"
#include "files/tb_file.h"
#include "files/tb_filesystem.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "platform/movie/tb_movie_stream.h"
#include "platform/movie/tb_movie_surface.h"
#include "sound/tb_sfx_server.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const clip_name = "tb_avclip_video_dshow";

void log_open_error(const char* call, uint32_t result)
{
    TB_LOG_ERROR(std::string(clip_name) + call + com_result_name(result));
}

tb_rect intersect(const tb_rect& a, const tb_rect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

tb_rect moved(const tb_rect& r, int32_t dx, int32_t dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Where a pixel offset into a span of `wanted` pixels falls in a movie span of `size` pixels
// drawn over it, to the nearest movie pixel.
int32_t movie_offset(int64_t offset, int32_t size, int64_t wanted)
{
    return int32_t(std::llround(double(offset) * size / double(wanted)));
}

// The part [first, last) of a movie span of `size` pixels that shows on [from, to) when the
// whole movie is drawn over [wanted_from, wanted_to): what cutting the stretched picture to the
// visible part leaves of it. At least one movie pixel, however thin the visible part.
std::pair<int32_t, int32_t> movie_span(int32_t size, int64_t wanted_from, int64_t wanted_to, int64_t from, int64_t to)
{
    const int64_t wanted = wanted_to - wanted_from;
    int32_t first = movie_offset(from - wanted_from, size, wanted);
    int32_t last = movie_offset(to - wanted_from, size, wanted);
    if (last <= first) {
        first = std::min(first, size - 1);
        last = first + 1;
    }
    return {first, last};
}

} // namespace

tb_server_av_video_dshow::tb_server_av_video_dshow(tb_server_gfx_ddraw* target, tb_sfx_server* sound,
                                                   tb_movie_test_clock* test_clock)
    : tb_server_av_video(target), ddraw(target), sound(sound), test_clock(test_clock)
{
}

tb_server_av_video_dshow::~tb_server_av_video_dshow()
{
    release_clips();
}

// Every movie of a silent server has the same reason; once is enough to tell it.
void tb_server_av_video_dshow::tell_silent(const std::string& reason)
{
    if (silent_reasons_.insert(reason).second)
        TB_LOG_WARNING(std::string(clip_name) + ", amstream->AddMediaStream, " +
                       com_result_name(VFW_E_NO_AUDIO_HARDWARE) + " (" + reason + ")");
}

tb_avclip_video_dshow::tb_avclip_video_dshow(tb_server_av_video_dshow& server, tb_file* file)
    : tb_avclip_video(server), dshow_(server), file_(file)
{
    valid_ = open();
    // The movie opened; its stream and picture wait for the first play.
    close_stream();
    surface_.reset();
    target_.reset();
}

tb_avclip_video_dshow::~tb_avclip_video_dshow() = default;

bool tb_avclip_video_dshow::open()
{
    // Only a loose file in a directory source has a disk path; a movie in a pack cannot be opened.
    std::string path;
    if (!file_ || !file_->filesystem().get_path(file_->name(), path))
        return false;
    tb_server_gfx_ddraw* gfx = dshow_.ddraw;
    if (!gfx || !gfx->dd) {
        log_open_error(", amstream->AddMediaStream, ", E_POINTER);
        return false;
    }
    stream_ = std::make_unique<tb_movie_stream>(dshow_.test_clock);
    if (dshow_.sound)
        sound_ = dshow_.sound->create_movie_sound();
    if (!sound_ && !valid_)
        dshow_.tell_silent(dshow_.sound ? dshow_.sound->silence_reason() : "no sound server");
    if (uint32_t result = stream_->open(path, sound_.get()); result != S_OK) {
        log_open_error(", amstream->OpenFile, ", result);
        return false;
    }
    int32_t width = 0, height = 0;
    if (uint32_t result = stream_->video_format(width, height); result != S_OK) {
        log_open_error(", mms->GetMediaStream, ", result);
        return false;
    }
    // Opened again, the movie must be the one it was.
    if (valid_ && (width != movie_rect_.right || height != movie_rect_.bottom)) {
        log_open_error(", ddms->GetFormat, ", E_FAIL);
        return false;
    }
    movie_rect_ = {0, 0, width, height};
    if (!create_surface())
        return false;
    uint32_t result = S_OK;
    sample_ = stream_->create_sample(*target_, result);
    if (!sample_) {
        log_open_error(", ddms->CreateSample, ", result);
        return false;
    }
    return true;
}

bool tb_avclip_video_dshow::create_surface()
{
    if (surface_)
        return true;
    dd_surface_desc desc;
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = uint32_t(movie_rect_.right);
    desc.height = uint32_t(movie_rect_.bottom);
    if (uint32_t result = dshow_.ddraw->dd->create_surface(desc, surface_); result != DD_OK) {
        log_open_error(", server.target.DD()->CreateSurface, ", result);
        return false;
    }
    target_ = std::make_unique<tb_movie_surface>(surface_.get(), movie_rect_);
    return true;
}

// The sample goes before the stream, the stream before its sound; the picture stays.
void tb_avclip_video_dshow::close_stream()
{
    sample_.reset();
    stream_.reset();
    sound_.reset();
    restart_ = false;
}

bool tb_avclip_video_dshow::play(float start)
{
    if (!valid_)
        return false;
    if (start >= 0)
        time_ = int64_t(start_seconds(start) * 10000000.0);
    if (is_suspended()) {
        resume_pending_ = true;
        return false;
    }
    if (!stream_) {
        if (!open()) {
            close_stream();
            return false;
        }
        // The first draw of a stream just opened waits for its first frame, as the first
        // draw of all does.
        first_update_ = true;
    }
    const bool was_running = stream_->is_running();
    if (!was_running || start >= 0)
        stream_->seek(time_);
    if (!was_running)
        stream_->set_running(true);
    return true;
}

// A stopped movie keeps its picture for the draws to come, and lets go of its stream, its
// decoding thread and its frames; the next play opens it again.
void tb_avclip_video_dshow::stop()
{
    resume_pending_ = false;
    if (valid_ && stream_ && stream_->is_running()) {
        time_ = stream_->time();
        stream_->set_running(false);
    }
    close_stream();
}

bool tb_avclip_video_dshow::is_playing()
{
    return valid_ && stream_ && stream_->is_running();
}

void tb_avclip_video_dshow::draw_at(tb_pixel_point p)
{
    draw_in(p, {tb_saturate_add(p.x, movie_rect_.right), tb_saturate_add(p.y, movie_rect_.bottom)});
}

void tb_avclip_video_dshow::draw_in(tb_pixel_point p0, tb_pixel_point p1)
{
    if (!valid_ || !visible_ || !create_surface())
        return;
    // One surface object serves both interface versions of the original; each is asked.
    if (!restore_surface(", dds1->Restore, ") || !restore_surface(", dds7->Restore, "))
        return;
    if (async_update_)
        update_frame_async();
    else
        update_frame();
    blit(p0, p1);
}

bool tb_avclip_video_dshow::restore_surface(const char* call)
{
    if (surface_->is_lost() != DDERR_SURFACELOST)
        return true;
    if (uint32_t result = surface_->restore(); result != DD_OK) {
        TB_LOG_WARNING(std::string(clip_name) + call + dd_result_name(result));
        return false;
    }
    return true;
}

// Returns when the next frame is due and in the movie surface, or after a short wait with the
// frame it has; at the end the movie starts over when looping and stops otherwise.
void tb_avclip_video_dshow::update_frame()
{
    // A stopped clip has no stream: it shows the picture it has.
    if (!sample_)
        return;
    const uint32_t result = sample_->update(0);
    if (result == S_OK || result == MS_S_PENDING)
        return;
    if (loop_) {
        stream_->seek(0);
        sample_->update(0);
    } else {
        stop();
    }
}

void tb_avclip_video_dshow::update_frame_async()
{
    if (first_update_) {
        first_update_ = false;
        update_frame();
        return;
    }
    if (!sample_)
        return;
    if (!restart_)
        sample_->update(tb_movie_update_async);
    restart_ = false;
    if (sample_->completion_status() != MS_S_ENDOFSTREAM)
        return;
    if (loop_) {
        stream_->seek(0);
        sample_->update(tb_movie_update_async);
        restart_ = true;
    } else {
        stop();
    }
}

void tb_avclip_video_dshow::blit(tb_pixel_point p0, tb_pixel_point p1)
{
    tb_server_gfx_ddraw* gfx = dshow_.ddraw;
    const tb_rect wanted{p0.x, p0.y, p1.x, p1.y};
    const tb_rect visible = intersect(wanted, gfx->back_rect);
    if (visible.empty())
        return;
    const tb_rect dest = moved(visible, gfx->output_rect.left, gfx->output_rect.top);
    // The whole movie over the wanted rectangle, at its own size or stretched, cut to the part
    // that is visible.
    const auto [left, right] = movie_span(movie_rect_.right, p0.x, p1.x, visible.left, visible.right);
    const auto [top, bottom] = movie_span(movie_rect_.bottom, p0.y, p1.y, visible.top, visible.bottom);
    const tb_rect source{left, top, right, bottom};
    if (dd_surface* target = gfx->target())
        target->blt(&dest, surface_.get(), &source, DDBLT_WAIT, nullptr);
}
