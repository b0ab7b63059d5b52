// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tb_server_av.h"

#include "core/tb_log.h"

#include <algorithm>
#include <cassert>
#include <string>

// Keeps the server's list in step with the clips' lives and counts nested suspensions, stopping a
// playing clip at the outermost one and playing it on when that ends.
tb_server_av::~tb_server_av()
{
    release_clips();
}

void tb_server_av::suspend_clips(bool on)
{
    for (size_t i = 0; i < clips_.size(); ++i)
        clips_[i]->suspend(on);
}

void tb_server_av::release_clips()
{
    assert(clips_.empty() && "a clip outlives its server");
    if (clips_.empty())
        return;
    TB_LOG_ERROR("tb_server_av, " + std::to_string(clips_.size()) + " clips outlive their server");
    std::vector<tb_avclip*> left;
    // Emptying the list first lets the base destructor's later call find nothing to do.
    left.swap(clips_);
    for (tb_avclip* clip : left) {
        clip->stop();
        clip->server_ = nullptr;
    }
}

tb_avclip::tb_avclip(tb_server_av& server) : server_(&server)
{
    server.clips_.push_back(this);
}

tb_avclip::~tb_avclip()
{
    if (server_)
        std::erase(server_->clips_, this);
}

void tb_avclip::suspend(bool on)
{
    if (on) {
        if (suspend_count_ == 0) {
            bool playing = is_playing();
            if (playing)
                stop();
            // Set after stop, because stop cancels a remembered resume.
            resume_pending_ = playing;
        }
        ++suspend_count_;
        return;
    }
    if (suspend_count_ == 0)
        return;
    --suspend_count_;
    // The count is already zero here, so play no longer sees a suspension.
    if (suspend_count_ == 0 && resume_pending_)
        play(-1.0f);
}
