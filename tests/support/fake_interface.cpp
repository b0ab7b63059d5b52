// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fake_interface.h"

#include "files/tb_file.h"
#include "platform/movie/tb_movie_stream.h"

#include <cmath>
#include <string>

// Stands in for graphics, sound, mouse and timing by recording calls and playing back values set
// by the test. Textures report their blits to the graphics server that made them, and clips write
// to their sound server's journal. The interface runs the test's hooks on each pump and wait,
// which lets a script queue input or change state in the middle of a loop.
std::unique_ptr<tb_gfx_texture> fake_gfx::create_texture(tb_file* file)
{
    return std::make_unique<fake_texture>(this, file);
}

bool fake_texture::prepare()
{
    std::string bytes;
    // The file is read again on each call, so a texture can stop being prepared; no file counts as
    // not prepared.
    prepared_ = file_ && file_->Read(bytes, 0, -1);
    return prepared_;
}

uint32_t fake_texture::blit_rect(int32_t x, int32_t y, const tb_rect& source, bool)
{
    if (!prepare())
        return 0;
    // Draw and blit both end here, so each leaves a single record, and none when the file can't be
    // read.
    gfx_->blits.push_back({file_ ? file_->name() : std::string(), x, y, source});
    return 0;
}

uint32_t fake_texture::blit(int32_t x, int32_t y, bool keyed)
{
    return blit_rect(x, y, {0, 0, width_, height_}, keyed);
}

uint32_t fake_texture::draw(float x, float y, bool keyed)
{
    return blit(server_->to_pixel_x(x), server_->to_pixel_y(y), keyed);
}

void fake_mouse::query_position()
{
    // Queries are counted even when no position has been placed and no move is sent.
    ++queries;
    if (placed)
        input_.push({input_event::pointer_move, 0, x, y});
}

fake_interface::fake_interface(const interface_settings& settings_, bool ok)
    : settings(settings_), gfx_(settings_.width, settings_.height), ok_(ok)
{
}

fake_interface::~fake_interface()
{
    // Runs in the destructor's body, while the members are still alive for the hook to inspect.
    if (on_destroy)
        on_destroy(*this);
}

float fake_interface::frame_time()
{
    // With 0.02 and 0.05 queued, the calls return 0.02, 0.05 and then 0.01 from there on.
    if (frame_times.empty())
        return 0.01f;
    float t = frame_times.front();
    frame_times.pop_front();
    return t;
}

void fake_interface::update()
{
    // Counted before the hook runs, so the first pump passes 1.
    ++pumps;
    if (on_pump)
        on_pump(*this, pumps);
}

bool fake_interface::wait_events()
{
    if (!can_wait)
        return false;
    ++waits;
    if (on_wait)
        on_wait(*this, waits);
    return true;
}

bool fake_sfx_clip::play(float start)
{
    // A negative start keeps the current position.
    if (start >= 0)
        position = start;
    journal_.push_back(name_ + " play " + std::to_string(start));
    // While suspended, the request is journaled and kept as pending, but the clip doesn't count as
    // playing.
    if (is_suspended()) {
        resume_pending_ = true;
        return false;
    }
    playing = true;
    return true;
}

void fake_sfx_clip::stop()
{
    // Stopping also drops a play left pending by a suspension.
    resume_pending_ = false;
    playing = false;
    journal_.push_back(name_ + " stop");
}

std::unique_ptr<tb_avclip_sfx> fake_sfx_clip::clone()
{
    // Clones share the journal and are numbered per clip: "a" gives "a#1", then "a#2".
    return std::make_unique<fake_sfx_clip>(server(), journal_, name_ + "#" + std::to_string(++clones_));
}

std::unique_ptr<tb_avclip_sfx> fake_sfx_server::create_clip(tb_file* file)
{
    return std::make_unique<fake_sfx_clip>(*this, journal, file->name());
}

std::unique_ptr<tb_movie_sound_output> fake_sfx_server::create_movie_sound()
{
    return nullptr;
}
