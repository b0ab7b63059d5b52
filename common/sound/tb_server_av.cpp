#include "tb_server_av.h"

#include <algorithm>

tb_server_av::~tb_server_av() = default;

void tb_server_av::suspend_clips(bool on)
{
    for (size_t i = 0; i < clips_.size(); ++i)
        clips_[i]->suspend(on);
}

void tb_server_av::delete_clips()
{
    while (!clips_.empty())
        delete clips_.front();
}

tb_avclip::tb_avclip(tb_server_av& server) : server_(&server)
{
    server.clips_.push_back(this);
}

tb_avclip::~tb_avclip()
{
    auto& clips = server_->clips_;
    clips.erase(std::remove(clips.begin(), clips.end(), this), clips.end());
}

void tb_avclip::suspend(bool on)
{
    if (on) {
        if (suspend_count_ == 0) {
            bool playing = is_playing();
            if (playing)
                stop();
            resume_pending_ = playing;
        }
        ++suspend_count_;
        return;
    }
    if (suspend_count_ == 0)
        return;
    --suspend_count_;
    if (suspend_count_ == 0 && resume_pending_)
        play(-1.0f);
}
