// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/engine_fixture.h"

#include "gfx/tb_gfx_font.h"
#include "player/tbd_chains.h"

#include <algorithm>

namespace {

using strings = std::vector<std::string>;

// Drives the engine with a fake interface and recorder nodes that append what happens to them to
// events_, so that the order of calls can be compared as a list of strings. build_screen() makes a
// small tree and run_frames() runs the loop over it for a set number of frames. Other tests call
// the chain functions directly, or look at how the engine tries colour depths when it is made.
class engine_loop : public engine_fixture {
protected:
    // root / screen{a, b{c}}, made current.
    void build_screen()
    {
        make_engine();
        ASSERT_TRUE(engine_->ok);
        screen = &engine_->root->add<recorder_node>("screen", events_);
        a = &screen->add<recorder_node>("a", events_);
        b = &screen->add<recorder_node>("b", events_);
        c = &b->add<recorder_node>("c", events_);
        // Making the screen current records events of its own; they are cleared so that a test
        // starts with an empty list.
        engine_->set_screen(screen);
        events_.clear();
    }

    // Lets the loop run the given number of frames, then closes the window.
    void run_frames(int frames)
    {
        // The window is closed from inside the loop, as run() does not return before that. With
        // one frame asked for, pump 1 passes and pump 2 ends the run.
        fake().on_pump = [frames](fake_interface& f, int pump) {
            if (pump > frames)
                f.fake().window_running = false;
        };
        engine_->run();
    }

    recorder_node *screen = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(engine_loop, depth_trial_order_and_log_lines)
{
    attempt_ok = [](const interface_settings&) { return false; };
    // The list starts at 32 when 24 is wanted, and at 16 when 16 is wanted; the other two depths
    // follow in either case.
    make_engine(24, 1024, 768);
    EXPECT_FALSE(engine_->ok);
    EXPECT_EQ(attempted_depths_, (std::vector<int>{32, 24, 16}));
    std::string log = log_text();
    size_t first = log.find("LOG_FLOW: Trying 1024x768 32 bpp");
    size_t second = log.find("LOG_FLOW: Trying 1024x768 24 bpp");
    size_t third = log.find("LOG_FLOW: Trying 1024x768 16 bpp");
    EXPECT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // A missing line gives npos, the largest size_t, which would still pass as greater than
    // second.
    EXPECT_NE(third, std::string::npos);

    attempted_depths_.clear();
    engine_.reset();
    make_engine(16);
    EXPECT_EQ(attempted_depths_, (std::vector<int>{16, 32, 24}));
}

TEST_F(engine_loop, a_failed_attempt_is_cleared_before_the_next_one)
{
    std::vector<const char*> messages_at_destruction;
    attempt_ok = [](const interface_settings& s) { return s.bits_per_pixel == 24; };
    // A copy is needed: the new factory replaces factory_, and calling that from inside it would
    // never end.
    auto base_factory = factory_;
    factory_ = [&](const interface_settings& s) {
        auto made = base_factory(s);
        auto* f = static_cast<fake_interface*>(made.get());
        if (!f->is_ok())
            f->quit("Fatal-error: attempt failed");
        // Records the message an interface still holds when it is destroyed; null means the engine
        // had cleared it by then.
        f->on_destroy = [&](fake_interface& gone) { messages_at_destruction.push_back(gone.fatal_message()); };
        return made;
    };
    make_engine(16);
    ASSERT_TRUE(engine_->ok);
    EXPECT_EQ(attempted_depths_, (std::vector<int>{16, 32, 24}));
    // The attempts at 16 and 32 bits were refused and are gone; the one at 24 is still in use.
    ASSERT_EQ(messages_at_destruction.size(), 2u);
    EXPECT_EQ(messages_at_destruction[0], nullptr);
    EXPECT_EQ(messages_at_destruction[1], nullptr);
    EXPECT_EQ(fake().settings.bits_per_pixel, 24);
    EXPECT_TRUE(fake().settings.fullscreen);
    EXPECT_TRUE(fake().settings.use_directshow);
    EXPECT_FALSE(fake().settings.use_quicktime);
    EXPECT_EQ(fake().settings.title, "Brimdisc");
    fake().on_destroy = nullptr; // the records go before the last interface does
}

TEST_F(engine_loop, input_goes_topmost_first_and_stops_at_the_handler)
{
    build_screen();
    c->handles = true;
    EXPECT_TRUE(tbd_press_chain(screen, 128));
    EXPECT_EQ(events_, (strings{"c press 128"}));
    events_.clear();
    c->handles = false;
    // Disabling b also takes out its child c, so the release reaches a and then the screen, and
    // false says that neither handled it.
    b->enabled = false;
    EXPECT_FALSE(tbd_release_chain(screen, 65));
    EXPECT_EQ(events_, (strings{"a release 65", "screen release 65"}));
}

TEST_F(engine_loop, press_and_release_of_one_frame_come_before_its_update)
{
    build_screen();
    fake().press(128);
    fake().release(128);
    run_frames(1);
    // Input and the pointer test run from the topmost node down, update and draw from the screen
    // up. The pointer is tested once, after the frame's key events.
    strings expected = {"c press 128",   "b press 128",     "a press 128",        "screen press 128", "c release 128",
                        "b release 128", "a release 128",   "screen release 128", "c pointer",        "b pointer",
                        "a pointer",     "screen pointer",  "screen update",      "a update",         "b update",
                        "c update",      "screen draw 0,0", "a draw 0,0",         "b draw 0,0",       "c draw 0,0"};
    EXPECT_EQ(events_, expected);
}

TEST_F(engine_loop, a_node_that_marks_the_pointer_dirty_gets_a_retest_next_frame)
{
    build_screen();
    // Building the screen leaves the pointer due for a test; without this the first frame would
    // add one to the count.
    engine_->pointer_dirty = false;
    a->dirty_on_update = true;
    run_frames(2);
    auto pointer_tests = std::count(events_.begin(), events_.end(), std::string("a pointer"));
    EXPECT_EQ(pointer_tests, 1); // only at the end of the second frame's input phase
}

TEST_F(engine_loop, pointer_moves_are_mapped_to_logical_coordinates)
{
    make_engine(16, 640, 480);
    engine_->interface->gfx()->set_view({0, 0}, {320, 240}); // two pixels per logical unit
    engine_->set_screen(nullptr);
    fake().move(100, 50);
    fake().press(128);
    // At two pixels per unit the move to 100, 50 arrives as 50, 25.
    run_frames(1);
    EXPECT_FLOAT_EQ(engine_->pointer.x, 50);
    EXPECT_FLOAT_EQ(engine_->pointer.y, 25);
    EXPECT_EQ(fake().fake().presents, 1); // presented with nothing drawn
}

TEST_F(engine_loop, the_first_frame_does_not_count_the_building_time)
{
    build_screen();
    // The 3 seconds are the time before the first frame and are dropped; the frame itself gets the
    // 0.02.
    fake().frame_times = {3.0f, 0.02f};
    run_frames(1);
    EXPECT_FLOAT_EQ(screen->last_dt, 0.02f);
}

TEST_F(engine_loop, an_inactive_window_sleeps_and_draws_nothing)
{
    build_screen();
    fake().fake().window_inactive = true;
    run_frames(3);
    EXPECT_EQ(fake().fake().presents, 0);
    EXPECT_EQ(fake().sleeps, (std::vector<uint32_t>{100, 100, 100}));
    // The pause is sent once when the window is found inactive, not again in each of the three
    // frames.
    EXPECT_EQ(fake().pause_calls, (std::vector<bool>{true}));
    EXPECT_TRUE(events_.empty());
}

TEST_F(engine_loop, set_screen_deactivates_the_old_and_activates_the_new)
{
    build_screen();
    auto other = &engine_->root->add<recorder_node>("other", events_);
    a->enabled = false;
    engine_->set_screen(other);
    // Parents come before their children, and the disabled a hears nothing. The new screen gets
    // its pointer test at once, without waiting for a frame.
    EXPECT_EQ(events_,
              (strings{"screen deactivate", "b deactivate", "c deactivate", "other activate", "other pointer"}));
}

TEST_F(engine_loop, leaving_on_destruction_deactivates_before_destroying)
{
    build_screen();
    engine_.reset();
    // Stops the test before events_[0] is read from a list that may be empty.
    ASSERT_GE(events_.size(), 2u);
    EXPECT_EQ(events_[0], "screen deactivate");
    auto destroyed = std::find(events_.begin(), events_.end(), "screen destroyed");
    EXPECT_NE(destroyed, events_.end());
}

TEST_F(engine_loop, update_and_draw_follow_links_with_the_position_unchanged)
{
    build_screen();
    screen->position = {10, 20};
    // Placed beside the screen and not in it, so shared can be reached from the screen only
    // through the link in a.
    auto shared = &engine_->root->add<recorder_node>("shared", events_);
    shared->position = {1, 2};
    a->add<tbd_linknode>("shared.lnk", "/shared");
    tbd_update_chain(a, 0.1f);
    tbd_draw_chain(screen, {0, 0});
    // The shared node is drawn right after a, before b, at 10 + 1 and 20 + 2: the position handed
    // down to the link plus its own.
    strings expected = {"a update",          "shared update", "screen draw 10,20", "a draw 10,20",
                        "shared draw 11,22", "b draw 10,20",  "c draw 10,20"};
    EXPECT_EQ(events_, expected);
    events_.clear();
    EXPECT_FALSE(tbd_press_chain(a, 128)); // input does not follow links
    EXPECT_EQ(events_, (strings{"a press 128"}));
}

} // namespace
