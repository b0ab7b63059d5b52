// SPDX-License-Identifier: GPL-3.0-or-later
// The window's wait on a private X server: asleep, its thread wakes only to look at the pads
// now and then, with a pad plugged in as without one, and a pointer move over the window ends
// the wait with the move queued.
#include "platform/display/tb_window.h"
#include "platform/testing/tb_test_pad.h"
#include "tests/support/scoped_env.h"
#include "tests/support/work_dir_test.h"
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// Voluntary and involuntary context switches of the calling thread so far.
long wake_ups()
{
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    long sum = 0;
    while (std::getline(status, line))
        if (line.find("voluntary_ctxt_switches:") != std::string::npos)
            sum += std::stol(line.substr(line.find(':') + 1));
    return sum;
}

class window_wait : public work_dir_test {
protected:
    void SetUp() override
    {
        work_dir_test::SetUp();
        ASSERT_TRUE(x_.is_valid());
        display_ = std::make_unique<scoped_env>("DISPLAY", x_.env().set_env.front().substr(8));
        driver_ = std::make_unique<scoped_env>("SDL_VIDEODRIVER", "x11");
        window_ = std::make_unique<tb_window>(
            "wait", 160, 120, false,
            [](tb_window* w, uint32_t message, uint32_t wparam, int32_t lparam) {
                return w->default_procedure(message, wparam, lparam);
            },
            options_);
        ASSERT_TRUE(window_->exists());
    }
    void TearDown() override
    {
        window_.reset();
        work_dir_test::TearDown();
    }

    // Takes every message queued so far; whether one of them was the one given.
    bool drain(uint32_t wanted = 0)
    {
        bool seen = false;
        tb_message message;
        while (window_->peek_message(message))
            seen = seen || message.message == wanted;
        return seen;
    }

    x_session x_{320, 240};
    std::unique_ptr<scoped_env> display_, driver_;
    tb_window::options_t options_{.pacing = true, .keep_frames = false, .view = {}};
    std::unique_ptr<tb_window> window_;
};

TEST_F(window_wait, asleep_it_wakes_seldom_with_a_pad_or_without_and_a_move_or_a_resize_ends_it)
{
    const std::string id = x_.find_window("wait");
    ASSERT_FALSE(id.empty());
    int step = 0;
    // The window lies in the middle of the screen, from (80, 60) to (240, 180).
    const struct {
        const char* what;
        std::function<void()> wake;
        uint32_t message;
    } wakers[] = {
        {"a pointer move", [&] { x_.move(150 + 10 * step, 120); }, win32::WM_MOUSEMOVE},
        {"a resize",
         [&] {
             x_.xdotool({"windowsize", id, std::to_string(170 + 10 * step), "130"});
         },
         win32::WM_PAINT},
    };
    for (bool with_pad : {false, true})
        for (const auto& waker : wakers) {
            SCOPED_TRACE(std::string(waker.what) + (with_pad ? ", with a pad" : ", without a pad"));
            ++step;
            std::unique_ptr<tb_test_pad> pad;
            if (with_pad) {
                pad = std::make_unique<tb_test_pad>();
                ASSERT_TRUE(pad->is_valid());
            }
            drain();
            std::thread waking([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1200));
                waker.wake();
            });
            const long before = wake_ups();
            // A message that came before is news once, then the wait sleeps.
            const bool slept = window_->wait_event() || window_->wait_event();
            const long woken = wake_ups() - before;
            waking.join();
            EXPECT_TRUE(slept);
            EXPECT_TRUE(drain(waker.message));
            // A look at the pads every 600 ms, and the waking; SDL's own wait polls every
            // millisecond while a pad is open.
            EXPECT_LE(woken, 10);
        }
}

} // namespace
