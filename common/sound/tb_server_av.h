#pragma once
// The framework that sounds and movies share: a server that knows every clip it made, and clips
// with a common set of playback operations and nested suspension. A server deletes the clips
// still alive when it goes; a clip may be deleted earlier and then leaves its server's list.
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
    // For the concrete servers' destructors, while what their clips use is still there.
    void delete_clips();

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

protected:
    bool resume_pending_ = false;

private:
    tb_server_av* server_;
    uint32_t suspend_count_ = 0;
};
