// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator of keys, pads and fingers: which clickable place each request picks on small
// screens of their own, and that it clicks them as the mouse does.
#include "player/tbd_buttonnode.h"
#include "player/tbd_navigator.h"
#include "tests/support/engine_fixture.h"

namespace {

using nav = tb_nav_request;

// A button that counts its clicks.
class counting_button : public tbd_buttonnode {
public:
    using tbd_buttonnode::tbd_buttonnode;
    void on_click() override { ++clicks; }
    int clicks = 0;
};

// Buttons of 40 x 40 on a 640 x 480 screen, placed by their top left corners.
class navigator : public engine_fixture {
protected:
    void SetUp() override
    {
        engine_fixture::SetUp();
        make_engine();
        screen = &engine_->root->add<tbd_visnode>("screen");
        engine_->set_screen(screen);
    }
    void TearDown() override
    {
        tbd_buttonnode::pressed_button = nullptr;
        engine_fixture::TearDown();
    }

    counting_button* button(const std::string& name, float x, float y, tbd_node* parent = nullptr)
    {
        tbd_node* at = parent ? parent : screen;
        auto b = &at->add<counting_button>(name);
        b->position = {x, y};
        b->box = {0, 0, 40, 40};
        return b;
    }
    // Queues the requests as a device does and runs one frame.
    void ask(std::initializer_list<nav::kind_t> kinds)
    {
        for (nav::kind_t k : kinds) {
            tb_nav_request r;
            r.kind = k;
            fake().input().push_nav(r);
        }
        engine_->run_frame();
    }
    std::vector<std::string> target_names()
    {
        std::vector<std::string> names;
        for (const auto& t : tbd_navigator::find_targets(screen))
            names.push_back(t.node->name());
        return names;
    }
    std::string focused_name()
    {
        const auto targets = tbd_navigator::find_targets(screen);
        const int i = engine_->navigator->focused(targets);
        return i < 0 ? std::string("none") : targets[size_t(i)].node->name();
    }

    tbd_visnode* screen = nullptr;
};

// A plus of five buttons with a sixth far off to the right and a little low: from the middle,
// each arrow picks the one straight ahead, and right prefers the near straight one over the
// diagonal one; from an edge an arrow stays.
TEST_F(navigator, arrows_pick_the_nearest_target_in_their_direction_and_stay_at_an_edge)
{
    button("middle", 300, 220);
    button("top", 300, 100);
    button("bottom", 300, 340);
    button("left", 150, 220);
    button("right", 420, 220);
    button("low_right", 360, 300);
    const auto targets = tbd_navigator::find_targets(screen);
    const tb_point middle{320, 240};
    const struct {
        nav::kind_t kind;
        const char* expected;
    } rows[] = {{nav::up, "top"}, {nav::down, "bottom"}, {nav::left, "left"}, {nav::right, "right"}};
    for (const auto& r : rows) {
        const int i = tbd_navigator::nearest_in_direction(targets, middle, r.kind);
        ASSERT_GE(i, 0) << r.expected;
        EXPECT_EQ(targets[size_t(i)].node->name(), r.expected);
    }
    EXPECT_EQ(tbd_navigator::nearest_in_direction(targets, {320, 120}, nav::up), -1) << "nothing above the top";

    // Through the engine: the pointer goes to the middle of each, and an edge keeps the focus.
    fake().move(320, 240);
    ask({nav::up});
    EXPECT_EQ(focused_name(), "top") << "from the pointer";
    ask({nav::down});
    EXPECT_EQ(focused_name(), "middle");
    EXPECT_EQ(engine_->pointer.x, 320);
    EXPECT_EQ(engine_->pointer.y, 240);
    ask({nav::left, nav::left});
    EXPECT_EQ(focused_name(), "left");
    EXPECT_EQ(engine_->pointer.x, 170);
}

TEST_F(navigator, tab_steps_through_reading_order_and_wraps)
{
    // Added out of order; the row of three has middles a few pixels apart in height.
    button("c", 400, 104);
    button("d", 100, 300);
    button("a", 100, 100);
    button("b", 250, 96);
    const auto targets = tbd_navigator::find_targets(screen);
    std::vector<std::string> order;
    for (int i : tbd_navigator::reading_order(targets))
        order.push_back(targets[size_t(i)].node->name());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));

    std::vector<std::string> stepped;
    for (int i = 0; i < 5; ++i) {
        ask({nav::next});
        stepped.push_back(focused_name());
    }
    EXPECT_EQ(stepped, (std::vector<std::string>{"a", "b", "c", "d", "a"}));
    ask({nav::previous});
    EXPECT_EQ(focused_name(), "d") << "back over the start";
}

TEST_F(navigator, disabled_hidden_and_empty_places_are_no_targets_and_positions_add_up)
{
    button("plain", 10, 10);
    button("disabled", 100, 10)->enabled = false;
    auto& hidden_group = screen->add<tbd_visnode>("hidden_group");
    hidden_group.enabled = false;
    button("in_hidden_group", 0, 0, &hidden_group);
    button("empty", 200, 10)->box = {0, 0, 0, 40};
    auto& moved = screen->add<tbd_visnode>("moved");
    moved.position = {300, 200};
    counting_button* inner = button("inner", 10, 20, &moved);
    screen->position = {5, 0};

    EXPECT_EQ(target_names(), (std::vector<std::string>{"plain", "inner"}));
    const auto targets = tbd_navigator::find_targets(screen);
    EXPECT_EQ(targets[1].box.x0, 315);
    EXPECT_EQ(targets[1].box.y0, 220);

    ask({nav::next, nav::next, nav::activate});
    EXPECT_EQ(inner->clicks, 1) << "the press and release land in the middle of the button";
    EXPECT_TRUE(inner->hovered);
}

// Activate clicks the focused target, or where the pointer is when none is; escape clicks the
// screen's own escape button and nothing else where there are targets.
TEST_F(navigator, activate_and_escape_click_as_the_mouse_does)
{
    counting_button* a = button("a", 100, 100);
    counting_button* esc = button("esc.but", 500, 400);
    ask({nav::activate});
    EXPECT_EQ(a->clicks + esc->clicks, 0) << "nothing focused and the pointer over nothing";
    ask({nav::next, nav::activate});
    EXPECT_EQ(a->clicks, 1);
    ask({nav::escape});
    EXPECT_EQ(esc->clicks, 1);
    EXPECT_EQ(focused_name(), "esc.but");

    esc->enabled = false;
    ask({nav::escape});
    EXPECT_EQ(a->clicks, 1) << "no escape button: escape does nothing on a screen with targets";
}

// A target beyond the right edge: the pointer waits at the edge while the screen moves the
// picture (here a node that slides left while the pointer is at the right edge), then goes onto
// the target and clicks it if activate came meanwhile.
class sliding_node : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;
    void update(float dt) override
    {
        if (engine()->pointer.x >= 639)
            position.x -= 300 * dt;
    }
};

TEST_F(navigator, a_target_outside_the_screen_is_waited_for_at_the_edge)
{
    auto& slide = screen->add<sliding_node>("slide");
    button("near", 300, 200, &slide);
    counting_button* far = button("far", 900, 200, &slide);
    ask({nav::next, nav::next});
    EXPECT_EQ(focused_name(), "far");
    EXPECT_TRUE(engine_->navigator->bringing_into_view());
    EXPECT_EQ(engine_->pointer.x, 639);
    ask({nav::activate});
    EXPECT_EQ(far->clicks, 0) << "the click waits for the target";
    EXPECT_TRUE(engine_->navigator->needs_frames());
    int frames = 0;
    while (engine_->navigator->bringing_into_view() && frames < 1000) {
        engine_->run_frame();
        ++frames;
    }
    EXPECT_FALSE(engine_->navigator->bringing_into_view());
    EXPECT_FALSE(engine_->navigator->needs_frames());
    const auto targets = tbd_navigator::find_targets(screen);
    const tbd_box box = targets[size_t(engine_->navigator->focused(targets))].box;
    EXPECT_GE(box.x0, 0);
    EXPECT_LE(box.x1, 640);
    EXPECT_EQ(engine_->pointer.x, box.centre().x);
    EXPECT_EQ(far->clicks, 1);
    // 900 + 20 - 560 = 360 pixels at 300 a second in frames of 0.01 s.
    EXPECT_NEAR(frames, 120, 3);
}

TEST_F(navigator, a_new_screen_starts_without_focus)
{
    button("a", 100, 100);
    ask({nav::next});
    EXPECT_EQ(focused_name(), "a");
    auto& other = engine_->root->add<tbd_visnode>("other");
    engine_->set_screen(&other);
    engine_->set_screen(screen);
    ask({});
    EXPECT_EQ(focused_name(), "none");
}

TEST_F(navigator, outlines_are_drawn_only_when_shown_the_focused_one_thicker)
{
    button("a", 100, 100);
    button("b", 300, 100);
    engine_->run_frame();
    EXPECT_TRUE(fake().fake().fills.empty()) << "off by default";
    ask({nav::toggle_outlines, nav::next});
    const auto& fills = fake().fake().fills;
    ASSERT_FALSE(fills.empty());
    int white_top_a = 0, white_top_b = 0;
    for (const auto& f : fills) {
        if (f.colour != 0xFFFFFFFF || f.rect.top != 101)
            continue;
        if (f.rect.left == 101 && f.rect.width() == 38)
            white_top_a = f.rect.height();
        if (f.rect.left == 301 && f.rect.width() == 38)
            white_top_b = f.rect.height();
    }
    EXPECT_EQ(white_top_a, 3) << "the focused one";
    EXPECT_EQ(white_top_b, 1);
    const size_t drawn = fills.size();
    ask({nav::toggle_outlines});
    EXPECT_EQ(fills.size(), drawn) << "hidden again";
}

} // namespace
