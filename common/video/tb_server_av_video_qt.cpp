// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/tb_server_av_video_qt.h"

#include "core/tb_log.h"
#include "core/tb_result_names.h"
#include "core/tb_saturate.h"
#include "files/tb_file.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "platform/movie/tb_movie_stream.h"
#include "platform/movie/tb_movie_surface.h"
#include "platform/system/tb_temp_file.h"
#include "sound/tb_sfx_server.h"

namespace {

const char* const server_name = "tb_server_av_video_qt";
const char* const clip_name = "tb_avclip_video_qt";
const std::string no_name;

} // namespace

tb_server_av_video_qt::tb_server_av_video_qt(tb_server_gfx_ddraw* target, tb_sfx_server* sound,
                                             tb_movie_test_clock* test_clock)
    : tb_server_av_video(target), ddraw(target), sound(sound), test_clock(test_clock)
{
    if (!target || !target->dd) {
        TB_LOG_ERROR(std::string(server_name) + ", target.DD()->CreateSurface, " +
                     dd_result_name(DDERR_NOTINITIALIZED));
        return;
    }
    dd_surface_desc desc;
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = uint32_t(target->back_rect.width());
    desc.height = uint32_t(target->back_rect.height());
    if (uint32_t result = target->dd->create_surface(desc, offscreen); result != DD_OK) {
        TB_LOG_ERROR(std::string(server_name) + ", target.DD()->CreateSurface, " + dd_result_name(result));
        return;
    }
    valid_ = true;
}

tb_server_av_video_qt::~tb_server_av_video_qt()
{
    release_clips();
}

tb_avclip_video_qt::tb_avclip_video_qt(tb_server_av_video_qt& server, tb_file* file)
    : tb_avclip_video(server), qt_(server), file_(file)
{
    valid_ = open();
    // The movie opened; its stream waits for the first play.
    close_stream();
}

tb_avclip_video_qt::~tb_avclip_video_qt() = default;

const std::string& tb_avclip_video_qt::temp_name() const
{
    return temp_ ? temp_->path() : no_name;
}

bool tb_avclip_video_qt::open()
{
    // The movie may live in any source, packs included: its bytes go to a private file first.
    std::string bytes;
    if (!file_ || !qt_.is_valid() || !file_->Read(bytes, 0, -1))
        return false;
    auto temp = std::make_unique<tb_temp_file>();
    if (!temp->create(bytes, ".mov"))
        return false;
    temp_ = std::move(temp);
    bytes.clear();
    if (!open_stream())
        return false;
    if (int64_t scale = stream_->time_scale(); scale > 0)
        time_scale_ = scale;
    duration_ = stream_->duration();
    return true;
}

// The movie from its temporary copy, with its sound and its sample; opened again, it must be the
// movie it was.
bool tb_avclip_video_qt::open_stream()
{
    stream_ = std::make_unique<tb_movie_stream>(qt_.test_clock);
    if (qt_.sound)
        sound_ = qt_.sound->create_movie_sound();
    if (stream_->open(temp_->path(), sound_.get()) != S_OK) {
        TB_LOG_ERROR(std::string(clip_name) + ", OpenMovieFile");
        return false;
    }
    int32_t width = 0, height = 0;
    if (stream_->video_format(width, height) != S_OK || (target_ && tb_rect{0, 0, width, height} != movie_box_)) {
        TB_LOG_ERROR(std::string(clip_name) + ", NewMovieFromFile");
        return false;
    }
    if (!target_) {
        movie_box_ = {0, 0, width, height};
        target_ = std::make_unique<tb_movie_surface>(qt_.offscreen.get(), movie_box_);
    }
    uint32_t result = S_OK;
    sample_ = stream_->create_sample(*target_, result);
    return sample_ != nullptr;
}

// The sample goes before the stream, the stream before its sound.
void tb_avclip_video_qt::close_stream()
{
    sample_.reset();
    stream_.reset();
    sound_.reset();
}

int64_t tb_avclip_video_qt::stream_time() const
{
    return stream_ ? stream_->time() : time_;
}

int64_t tb_avclip_video_qt::movie_time() const
{
    // In floating point: a far-off time times a large scale does not fit 64 bits.
    return valid_ ? int64_t(double(stream_time()) * double(time_scale_) / 10000000.0) : 0;
}

bool tb_avclip_video_qt::is_done() const
{
    return valid_ && stream_time() >= duration_;
}

bool tb_avclip_video_qt::play(float start)
{
    if (!valid_)
        return false;
    if (start >= 0) {
        // The movie's time is counted in its own units.
        const auto value = int64_t(start_seconds(start) * double(time_scale_));
        time_ = int64_t(double(value) * 10000000.0 / double(time_scale_));
        if (stream_)
            stream_->seek(time_);
    }
    if (is_suspended()) {
        resume_pending_ = true;
        return false;
    }
    if (!stream_) {
        if (!open_stream()) {
            close_stream();
            return false;
        }
        stream_->seek(time_);
        // The first draw of a stream opened again waits for its frame, so that the picture of
        // whatever was decoded last does not show meanwhile.
        first_update_ = true;
    }
    if (playing_)
        return true;
    stream_->set_running(true);
    playing_ = true;
    return true;
}

// A stopped movie keeps its place and lets go of its stream, its decoding thread and its frames;
// the next play opens it again.
void tb_avclip_video_qt::stop()
{
    resume_pending_ = false;
    if (stream_) {
        stream_->set_running(false);
        time_ = stream_->time();
    }
    close_stream();
    playing_ = false;
}

bool tb_avclip_video_qt::is_playing()
{
    return !is_done() && playing_;
}

void tb_avclip_video_qt::draw_at(tb_pixel_point p)
{
    draw_in(p, {tb_saturate_add(p.x, movie_box_.right), tb_saturate_add(p.y, movie_box_.bottom)});
}

bool tb_avclip_video_qt::restore_offscreen(const char* call)
{
    dd_surface* surface = qt_.offscreen.get();
    if (surface->is_lost() != DDERR_SURFACELOST)
        return true;
    if (uint32_t result = surface->restore(); result != DD_OK) {
        TB_LOG_WARNING(std::string(clip_name) + call + dd_result_name(result));
        return false;
    }
    return true;
}

void tb_avclip_video_qt::draw_in(tb_pixel_point p0, tb_pixel_point p1)
{
    if (!valid_ || !visible_)
        return;
    if (!restore_offscreen(", server.dds1->Restore, ") || !restore_offscreen(", server.dds7->Restore, "))
        return;
    dd_surface* offscreen = qt_.offscreen.get();
    // A blitter that never reports done must not hold the frame loop: a bounded number of asks.
    for (int asked = 0; asked < 100000 && offscreen->get_blt_status(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING;
         ++asked) {
    }
    if (playing_ && is_done()) {
        if (loop_) {
            stream_->seek(0);
        } else {
            // Done: the clock stops at the end, so a later play (-1) does not run past it.
            stop();
        }
    }
    // The movie's own task: put the frame that is due into the off-screen surface, never waiting
    // but once after the stream opens.
    if (sample_ && first_update_) {
        first_update_ = false;
        sample_->update(0);
    } else if (sample_) {
        sample_->update(tb_movie_update_async); // busy while the last one waits for its frame
        sample_->completion_status();
    }
    tb_server_gfx_ddraw* gfx = qt_.ddraw;
    const tb_rect dest{tb_saturate_add(p0.x, gfx->output_rect.left), tb_saturate_add(p0.y, gfx->output_rect.top),
                       tb_saturate_add(p1.x, gfx->output_rect.left), tb_saturate_add(p1.y, gfx->output_rect.top)};
    if (dd_surface* target = gfx->target())
        target->blt(&dest, offscreen, &movie_box_, DDBLT_WAIT, nullptr);
}
