// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The framework that sounds and movies share: a server that knows every clip it made, and clips
// with a common set of playback operations and nested suspension. Whoever asked for a clip owns
// it; the server only keeps a list, which a clip joins when it is made and leaves when it goes.
// Every clip must go before its server: one still listed then is a bug that builds with
// assertions stop on; other builds stop the clip and cut it loose, so that its own end later
// touches nothing of the server's.
#include <cstdint>
#include <vector>

class tb_avclip;

class tb_server_av {
public:
    tb_server_av() = default;
    tb_server_av(const tb_server_av&) = delete;
    tb_server_av& operator=(const tb_server_av&) = delete;
    virtual ~tb_server_av();

    // Suspends (true) or resumes (false) every clip.
    void suspend_clips(bool on);
    const std::vector<tb_avclip*>& clips() const { return clips_; }

protected:
    // For the concrete servers' destructors, while what their clips use is still there: checks
    // that no clip is left, and cuts loose any that is.
    void release_clips();

private:
    friend class tb_avclip;
    std::vector<tb_avclip*> clips_;
};

class tb_avclip {
public:
    explicit tb_avclip(tb_server_av& server);
    tb_avclip(const tb_avclip&) = delete;
    tb_avclip& operator=(const tb_avclip&) = delete;
    virtual ~tb_avclip();

    // start >= 0 moves to that time in seconds; a negative start keeps the position. False when
    // loading or starting fails, and while suspended (the request is then carried out at resume).
    virtual bool play(float start) = 0;
    // Pauses where it is, and cancels a remembered resume.
    virtual void stop() = 0;
    virtual void set_loop(bool loop) = 0;
    virtual bool is_playing() = 0;
    virtual bool load() = 0;
    virtual void unload() = 0;
    virtual bool is_loaded() = 0;

    // Nested: only the end of the outermost suspension resumes, and only a clip that was playing
    // when the first one began.
    void suspend(bool on);
    bool is_suspended() const { return suspend_count_ > 0; }
    tb_server_av& server() const { return *server_; }
    // False once the server went before the clip.
    bool has_server() const { return server_ != nullptr; }

protected:
    bool resume_pending_ = false;

private:
    friend class tb_server_av;
    tb_server_av* server_;
    uint32_t suspend_count_ = 0;
};
