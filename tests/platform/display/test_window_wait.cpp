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

    // Takes every message queued so far; whether one of them was a pointer move.
    bool drain()
    {
        bool moved = false;
        tb_message message;
        while (window_->peek_message(message))
            moved = moved || message.message == win32::WM_MOUSEMOVE;
        return moved;
    }

    x_session x_{320, 240};
    std::unique_ptr<scoped_env> display_, driver_;
    tb_window::options_t options_{.pacing = true, .keep_frames = false, .view = {}};
    std::unique_ptr<tb_window> window_;
};

TEST_F(window_wait, asleep_it_wakes_seldom_with_a_pad_or_without_and_a_pointer_move_ends_it)
{
    constexpr auto asleep = std::chrono::milliseconds(1500);
    int x = 150;
    for (bool with_pad : {false, true}) {
        SCOPED_TRACE(with_pad ? "with a pad" : "without a pad");
        std::unique_ptr<tb_test_pad> pad;
        if (with_pad) {
            pad = std::make_unique<tb_test_pad>();
            ASSERT_TRUE(pad->is_valid());
        }
        drain();
        // The window lies in the middle of the screen, from (80, 60) to (240, 180).
        x += 10;
        std::thread mover([&] {
            std::this_thread::sleep_for(asleep);
            x_.move(x, 120);
        });
        const long before = wake_ups();
        // A message that came before is news once, then the wait sleeps.
        const bool slept = window_->wait_event() || window_->wait_event();
        const long woken = wake_ups() - before;
        mover.join();
        EXPECT_TRUE(slept);
        EXPECT_TRUE(drain());
        // A look at the pads every 600 ms, and the move; SDL's own wait polls every millisecond
        // while a pad is open.
        EXPECT_LE(woken, 10);
    }
}

} // namespace
