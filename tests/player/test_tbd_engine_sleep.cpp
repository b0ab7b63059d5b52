// SPDX-License-Identifier: GPL-3.0-or-later
// The frame loop on a still screen: once nothing changes with time it waits for an event and
// runs one frame for it, and the time it slept is handed to no node.
#include "tests/support/engine_fixture.h"

#include <algorithm>

namespace {

class still_loop : public engine_fixture {
protected:
    // root / screen{a, b{c}}, made current, with the fake's wait on.
    void build_screen()
    {
        make_engine();
        ASSERT_TRUE(engine_->ok);
        screen = &engine_->root->add<recorder_node>("screen", events_);
        a = &screen->add<recorder_node>("a", events_);
        b = &screen->add<recorder_node>("b", events_);
        c = &b->add<recorder_node>("c", events_);
        engine_->set_screen(screen);
        events_.clear();
        fake().can_wait = true;
    }

    // Runs the loop; the window closes at the given wait, or after max_pumps pumps at the latest.
    void run_until_wait(int last_wait, int max_pumps = 40)
    {
        fake().on_pump = [max_pumps](fake_interface& f, int pump) {
            if (pump > max_pumps)
                f.fake().window_running = false;
        };
        auto script = fake().on_wait;
        fake().on_wait = [script, last_wait](fake_interface& f, int wait) {
            if (script)
                script(f, wait);
            if (wait >= last_wait)
                f.fake().window_running = false;
        };
        engine_->run();
    }

    int presents() { return fake().fake().presents; }
    long count(const std::string& event) { return std::count(events_.begin(), events_.end(), event); }

    recorder_node *screen = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(still_loop, a_still_screen_runs_one_frame_for_each_event_and_none_between)
{
    build_screen();
    fake().on_wait = [](fake_interface& f, int wait) {
        if (wait == 1)
            f.move(10, 20);
        if (wait == 2)
            f.press(128);
    };
    run_until_wait(3);
    EXPECT_EQ(fake().waits, 3);
    // The first frame, then one for the move and one for the press.
    EXPECT_EQ(presents(), 3);
    EXPECT_EQ(count("screen update"), 3);
    EXPECT_EQ(count("screen press 128"), 1);
    EXPECT_FLOAT_EQ(engine_->pointer.x, 10);
    EXPECT_FLOAT_EQ(engine_->pointer.y, 20);
}

TEST_F(still_loop, what_changes_with_time_keeps_every_frame_running)
{
    struct change_case {
        const char* what;
        bool a_moves, c_moves, b_disabled, a_marks_pointer_dirty;
        bool sleeps;
    };
    const change_case cases[] = {
        {"nothing moves", false, false, false, false, true},
        {"a node moves", true, false, false, false, false},
        {"a node deep down moves", false, true, false, false, false},
        {"a node moves under a disabled one", false, true, true, false, true},
        {"a node asks for a pointer test every frame", false, false, false, true, false},
    };
    for (const change_case& test : cases) {
        SCOPED_TRACE(test.what);
        build_screen();
        a->every_frame = test.a_moves;
        c->every_frame = test.c_moves;
        b->enabled = !test.b_disabled;
        a->dirty_on_update = test.a_marks_pointer_dirty;
        run_until_wait(1, 6);
        EXPECT_EQ(fake().waits > 0, test.sleeps);
        if (!test.sleeps) {
            EXPECT_EQ(presents(), 6); // one frame a pump
        }
        engine_.reset();
    }
}

TEST_F(still_loop, a_screen_that_starts_moving_runs_every_frame_from_then_on)
{
    build_screen();
    fake().on_wait = [this](fake_interface& f, int wait) {
        if (wait == 1) {
            f.press(128);
            a->every_frame = true;
        }
    };
    run_until_wait(2, 10);
    EXPECT_EQ(fake().waits, 1);
    EXPECT_EQ(count("screen press 128"), 1);
    // Frames on every pump but the one that woke the loop.
    EXPECT_EQ(presents(), 9);
}

TEST_F(still_loop, the_time_asleep_is_no_frame_time)
{
    build_screen();
    // The loop's start, the first frame, the waking after 4 s asleep, the frame after it.
    fake().frame_times = {0.0f, 0.016f, 4.0f, 0.003f};
    std::vector<float> dts;
    fake().on_wait = [&](fake_interface& f, int wait) {
        dts.push_back(screen->last_dt);
        if (wait == 1)
            f.move(5, 5);
    };
    run_until_wait(2);
    EXPECT_EQ(dts, (std::vector<float>{0.016f, 0.003f}));
}

TEST_F(still_loop, the_screen_is_drawn_again_when_the_window_comes_back)
{
    build_screen();
    // The focus goes while the loop sleeps and comes back two pumps later.
    fake().on_wait = [](fake_interface& f, int wait) {
        if (wait == 1)
            f.fake().window_inactive = true;
        if (wait == 2)
            f.fake().window_running = false;
    };
    int inactive_pumps = 0;
    fake().on_pump = [&](fake_interface& f, int) {
        if (f.fake().window_inactive && ++inactive_pumps > 2)
            f.fake().window_inactive = false;
    };
    engine_->run();
    EXPECT_EQ(fake().sleeps, (std::vector<uint32_t>{100, 100}));
    EXPECT_EQ(fake().waits, 2);
    // The first frame, and one when the window is back, though no input came.
    EXPECT_EQ(presents(), 2);
}

} // namespace
