// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/engine_fixture.h"
#include "tests/support/real_engine_fixture.h"

#include "player/tbd_button_builders.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_mousenode.h"

namespace {

// Runs the clickable nodes through the engine and checks what a user would notice: the picture,
// the cursor, the current screen and the end of the run. Each button picture is one plain colour,
// so a single pixel tells which state a button is in. Input is given first and a frame follows, so
// one frame may have to handle a press, a move and a release in order. The static pressed_button
// ties a press to its later release, and some tests set or read it directly.
constexpr uint32_t blue = 0x0000FF, red = 0xFF0000, green = 0x00FF00, yellow = 0xFFFF00;

TEST(tbd_selectionnode, the_box_is_half_open)
{
    // The four numbers are two corners, not a corner and a size: with 20 as a width, the point 20,
    // 15 would be inside.
    tbd_box box{10, 10, 20, 20};
    const std::pair<tb_point, bool> rows[] = {
        {{10, 10}, true}, {{19.9f, 19.9f}, true}, {{20, 15}, false}, {{15, 20}, false}, {{9.9f, 15}, false}};
    for (auto& [point, inside] : rows)
        EXPECT_EQ(box.contains(point), inside) << point.x << "," << point.y;
}

// A screen with buttons over a blue background; each button shows red, green or yellow for
// normal, focused and pressed, and the screen switches to "/next" on a click.
class button_looks : public real_engine_fixture {
protected:
    void SetUp() override
    {
        real_engine_fixture::SetUp();
        write_picture("back.bmp", 640, 480, blue);
        write_picture("red.bmp", 40, 40, red);
        write_picture("green.bmp", 40, 40, green);
        write_picture("yellow.bmp", 40, 40, yellow);
        make_engine();
        next = &engine_->root->add<tbd_node>("next");
        screen = &engine_->root->add<tbd_node>("screen");
        // Added before any button, so that the buttons are drawn over it.
        add_image(screen, "back", "back.bmp");
    }
    void TearDown() override
    {
        // One static pointer serves all buttons and outlives the engine. The overlap test ends
        // with a button still held, and the next test would start with a pointer to a node that is
        // gone.
        tbd_buttonnode::pressed_button = nullptr;
        real_engine_fixture::TearDown();
    }

    // The box is relative to the position, so a button at 100, 100 covers 100 up to but not
    // including 140 both ways. The image paths begin with the button's own name, which is why the
    // build cursor stands on the screen, the button's parent, while they are set.
    tbd_buttonswitchnode* button(const std::string& name, float x, float y)
    {
        tbd_build_cursor inside(engine_.get(), screen);
        auto b = &screen->add<tbd_buttonswitchnode>(name);
        b->position = {x, y};
        b->box = {0, 0, 40, 40};
        b->target.set_path("/next");
        add_image(b, "1", "red.bmp");
        add_image(b, "2", "green.bmp");
        add_image(b, "3", "yellow.bmp");
        b->set_normal_image(name + "/1.img");
        b->set_focused_image(name + "/2.img");
        b->set_pressed_image(name + "/3.img");
        return b;
    }

    tbd_node* screen = nullptr;
    tbd_node* next = nullptr;
};

TEST_F(button_looks, normal_focused_pressed_and_a_click)
{
    button("a.but", 100, 100);
    engine_->set_screen(screen);
    move_pointer(10, 10);
    frames(1);
    EXPECT_EQ(shown(120, 120), red);
    EXPECT_EQ(engine_->cursor_state, 1);
    move_pointer(120, 120);
    frames(1);
    EXPECT_EQ(shown(120, 120), green);
    EXPECT_EQ(engine_->cursor_state, 2);
    press(128);
    frames(1);
    EXPECT_EQ(shown(120, 120), yellow);
    release(128);
    frames(1);
    EXPECT_EQ(engine_->current_screen, next);
}

TEST_F(button_looks, press_inside_move_out_release_is_no_click_but_is_consumed)
{
    auto b = button("a.but", 100, 100);
    engine_->set_screen(screen);
    move_pointer(120, 120);
    press(128);
    move_pointer(300, 300);
    frames(1);
    EXPECT_EQ(shown(120, 120), yellow); // it holds the press while the pointer is away
    EXPECT_EQ(tbd_buttonnode::pressed_button, b);
    // Called directly because the return value matters: the button takes the release although the
    // pointer is at 300, 300, and only the missing screen change below shows that it was no click.
    EXPECT_TRUE(b->on_release(128));
    frames(1);
    EXPECT_EQ(shown(120, 120), red);
    EXPECT_EQ(engine_->current_screen, screen);
}

TEST_F(button_looks, of_two_overlapping_buttons_the_later_takes_the_press)
{
    auto first = button("a.but", 100, 100);
    auto later = button("b.but", 120, 120);
    engine_->set_screen(screen);
    // The first button covers 100 to 140 and the later one 120 to 160, so 130 lies in both. Below,
    // 125 is also shared and shows the later one on top, while 105 belongs to the first alone.
    move_pointer(130, 130);
    press(128);
    frames(1);
    EXPECT_EQ(tbd_buttonnode::pressed_button, later);
    EXPECT_EQ(shown(125, 125), yellow);
    EXPECT_EQ(first->state, tbd_buttonnode::state_normal); // hovered, but another holds the press
    EXPECT_EQ(shown(105, 105), red);
}

TEST_F(button_looks, a_press_outside_every_button_holds_nothing)
{
    button("a.but", 100, 100);
    engine_->set_screen(screen);
    // The press lands on the background, so the release over the button finds no held press to
    // complete; the button merely ends up focused.
    move_pointer(300, 300);
    press(128);
    move_pointer(120, 120);
    release(128);
    frames(1);
    EXPECT_EQ(tbd_buttonnode::pressed_button, nullptr);
    EXPECT_EQ(engine_->current_screen, screen);
    EXPECT_EQ(shown(120, 120), green);
}

TEST_F(button_looks, a_key_release_ends_a_held_press_with_a_click)
{
    button("a.but", 100, 100);
    engine_->set_screen(screen);
    move_pointer(120, 120);
    press(128);
    // Button 128 is still down here. The release is not matched against the code that was pressed,
    // so a release of any other key over the held button must click it too.
    release('A');
    frames(1);
    EXPECT_EQ(engine_->current_screen, next);
}

class small_nodes : public engine_fixture {
protected:
    void SetUp() override
    {
        engine_fixture::SetUp();
        make_engine();
    }
};

TEST_F(small_nodes, a_web_button_ends_the_run_and_leaves_its_address)
{
    auto web = make_url_button(engine_.get(), "site.url", "gfx/ex01/but_site", "https://site.example/");
    // The builder has to put the build cursor back on the root, or whatever is built next would
    // land inside the button.
    EXPECT_EQ(engine_->build_cursor(), engine_->root.get());
    EXPECT_EQ(web->focused_image.path(), "/site.url/focused.img");
    EXPECT_EQ(web->pressed_image.path(), "/site.url/pressed.img");
    EXPECT_TRUE(web->normal_image.path().empty());
    web->box = {0, 0, 50, 50};
    engine_->set_screen(engine_->root.get());
    fake().move(10, 10);
    fake().press(128);
    fake().release(128);
    // A backstop: if the click does not end the run, the window closes once the pump number passes
    // 5, and the test fails on its checks instead of hanging.
    fake().on_pump = [](fake_interface& f, int pump) {
        if (pump > 5)
            f.fake().window_running = false;
    };
    engine_->run();
    EXPECT_FALSE(engine_->running);
    EXPECT_EQ(fake().exit_address, "https://site.example/");
    EXPECT_EQ(fake().fake().presents, 1); // the loop ended before its next frame
    fake().exit_address.clear();
}

TEST_F(small_nodes, the_normal_web_button_shows_its_focused_picture_when_pressed)
{
    auto web = make_url_button_normal(engine_.get(), "site.url", "gfx/ex01/but_site", "https://site.example/");
    auto normal = engine_->find_node("/site.url/normal.img", nullptr);
    auto focused = engine_->find_node("/site.url/focused.img", nullptr);
    ASSERT_TRUE(normal && focused);
    EXPECT_TRUE(static_cast<tbd_imagenode*>(focused)->transparent);
    // Holds the button by hand, without pointer or frame, so that update alone decides which
    // picture is enabled.
    tbd_buttonnode::pressed_button = web;
    web->update(0);
    EXPECT_FALSE(normal->enabled);
    EXPECT_TRUE(focused->enabled);
    tbd_buttonnode::pressed_button = nullptr;
    // Clearing the static pointer changes nothing in the button itself, so it is marked dirty by
    // hand before the second update.
    web->dirty = true;
    web->update(0);
    EXPECT_TRUE(normal->enabled);
    EXPECT_FALSE(focused->enabled);
}

TEST_F(small_nodes, the_mouse_follows_the_pointer_and_the_quit_node_ends_the_run)
{
    auto mouse = &engine_->root->add<tbd_mousenode>("mouse");
    // The offset is added to the pointer: 100 - 3 = 97 and 50 - 2 = 48.
    mouse->offset = {-3, -2};
    engine_->pointer = {100, 50};
    mouse->update(0.1f);
    EXPECT_FLOAT_EQ(mouse->position.x, 97);
    EXPECT_FLOAT_EQ(mouse->position.y, 48);
    auto quit = &engine_->root->add<tbd_quitnode>("quit");
    // Becoming the current screen is enough to end the run; no frame is needed.
    engine_->set_screen(quit);
    EXPECT_FALSE(engine_->running);
}

} // namespace
