// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture goes in each scaling, the size of the player's window, and the view mode in
// the option store and on the command line's request.
#include "platform/display/tb_view_mode.h"
#include "platform/system/tb_registry.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The expected rectangle holds left, top, right and bottom, with right and bottom one past the
// last pixel: {240, 0, 1680, 1080} is 1440 wide.
struct scaled_case {
    const char* what;
    tb_scale scale;
    int frame_w, frame_h, out_w, out_h;
    tb_rect expected;
};

TEST(view_scaling, places_the_frame_as_each_scaling_says)
{
    // Aspect takes the smaller of the two ratios: for 640 x 480 on 1920 x 1080 these are 3 and
    // 2.25, so the picture is 1440 x 1080 with 240 left at each side. Integer rounds that ratio
    // down: 1919 x 1439 gives 2, and the odd remainders 639 and 479 halve to 319 and 239, with the
    // spare pixel at the right and bottom. An empty output gives an empty rectangle.
    const scaled_case cases[] = {
        // A 4:3 picture on a 16:9 desktop: bars at the sides.
        {"aspect, wide output", tb_scale::aspect, 640, 480, 1920, 1080, {240, 0, 1680, 1080}},
        {"aspect, tall output", tb_scale::aspect, 640, 480, 800, 1000, {0, 200, 800, 800}},
        {"aspect, same shape", tb_scale::aspect, 640, 480, 1024, 768, {0, 0, 1024, 768}},
        {"integer, twice fits", tb_scale::integer, 640, 480, 1920, 1080, {320, 60, 1600, 1020}},
        {"integer, once fits", tb_scale::integer, 1024, 768, 1920, 1080, {448, 156, 1472, 924}},
        {"integer, exact", tb_scale::integer, 640, 480, 1280, 960, {0, 0, 1280, 960}},
        {"integer, just short of three", tb_scale::integer, 640, 480, 1919, 1439, {319, 239, 1599, 1199}},
        // Smaller than the picture: no whole multiple fits, so it shrinks with its shape kept.
        {"integer, output too small", tb_scale::integer, 640, 480, 320, 300, {0, 30, 320, 270}},
        {"stretch", tb_scale::stretch, 640, 480, 1920, 1080, {0, 0, 1920, 1080}},
        {"stretch, small", tb_scale::stretch, 640, 480, 100, 50, {0, 0, 100, 50}},
        {"empty output", tb_scale::aspect, 640, 480, 0, 0, {0, 0, 0, 0}},
    };
    for (const scaled_case& c : cases)
        EXPECT_EQ(tb_scaled_rect(c.scale, c.frame_w, c.frame_h, c.out_w, c.out_h), c.expected) << c.what;
}

TEST(view_scaling, the_window_is_twice_the_picture_where_the_desktop_has_room)
{
    // Twice the size is taken when it fits exactly, as 1280 x 960 does, and one row less falls
    // back to the plain size. Both directions have to fit.
    const struct {
        int frame_w, frame_h, desk_w, desk_h, w, h;
    } cases[] = {
        {640, 480, 1920, 1080, 1280, 960},  {640, 480, 1280, 960, 1280, 960},    {640, 480, 1280, 959, 640, 480},
        {1024, 768, 1920, 1080, 1024, 768}, {1024, 768, 2048, 1536, 2048, 1536}, {640, 480, 800, 600, 640, 480},
    };
    for (const auto& c : cases) {
        const tb_window_size size = tb_windowed_size(c.frame_w, c.frame_h, c.desk_w, c.desk_h);
        EXPECT_EQ(size.width, c.w) << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(size.height, c.h) << c.desk_w << "x" << c.desk_h;
    }
}

TEST(view_names, every_name_reads_back_and_nothing_else_is_taken)
{
    // The lookup gives an optional, so a name that is not recognised fails the comparison too.
    for (tb_scale s : {tb_scale::aspect, tb_scale::integer, tb_scale::stretch})
        EXPECT_EQ(tb_scale_named(tb_scale_name(s)), s);
    for (tb_filter f : {tb_filter::linear, tb_filter::nearest, tb_filter::sharp})
        EXPECT_EQ(tb_filter_named(tb_filter_name(f)), f);
    EXPECT_EQ(tb_filter_named("sharp"), tb_filter::sharp);
    // F8 goes through all three and comes back.
    EXPECT_EQ(tb_next_filter(tb_filter::linear), tb_filter::nearest);
    EXPECT_EQ(tb_next_filter(tb_filter::nearest), tb_filter::sharp);
    EXPECT_EQ(tb_next_filter(tb_filter::sharp), tb_filter::linear);
    // Names must match exactly, in case and without spaces around them. "linear" is a filter's
    // name and no scaling, as "aspect" below is a scaling and no filter.
    for (const char* wrong : {"", "Aspect", "integer ", "fit", "linear"})
        EXPECT_FALSE(tb_scale_named(wrong)) << wrong;
    for (const char* wrong : {"", "Nearest", "bilinear", "aspect", "Sharp"})
        EXPECT_FALSE(tb_filter_named(wrong)) << wrong;
}

class stored_view : public ::testing::Test {
protected:
    temp_dir dir_;
    // Each test gets its own store in a fresh folder, so it starts without values and leaves the
    // user's options alone.
    scoped_env store_{"BRIMDISC_REGISTRY", dir_.file("brimdisc.reg")};
};

TEST_F(stored_view, a_store_without_the_values_gives_full_screen_aspect_linear)
{
    EXPECT_EQ(tb_stored_view_mode(), tb_view_mode{});
    EXPECT_FALSE(tb_stored_view_mode().windowed);
}

TEST_F(stored_view, what_is_stored_comes_back_and_unknown_values_give_the_defaults)
{
    // All three fields differ from the defaults, so one that was not stored or read would show.
    const tb_view_mode mode{true, tb_scale::integer, tb_filter::nearest};
    ASSERT_TRUE(tb_store_view_mode(mode));
    EXPECT_EQ(tb_stored_view_mode(), mode);
    std::string text;
    // The stored word itself is checked, since a round trip would still pass if writing and
    // reading changed it together, and stores already written would no longer be understood.
    ASSERT_TRUE(read_registry_value(brimdisc_registry_key, "window_mode", text, 32));
    EXPECT_EQ(text, "windowed");

    // Only the scaling and the mode are spoiled. The filter stays nearest, so each value falls
    // back on its own and not the whole mode.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "window_scale", "huge"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "window_mode", "maybe"));
    EXPECT_EQ(tb_stored_view_mode(), (tb_view_mode{false, tb_scale::aspect, tb_filter::nearest}));
}

TEST_F(stored_view, the_request_of_the_run_lies_over_the_store)
{
    ASSERT_TRUE(tb_store_view_mode({true, tb_scale::stretch, tb_filter::nearest}));
    // The filter is left unset and so comes from the store. Asking for false is still a request:
    // it overrides the stored true, which an unset field would let through.
    tb_view_request request;
    request.windowed = false;
    request.scale = tb_scale::integer;
    EXPECT_EQ(tb_start_view_mode(request), (tb_view_mode{false, tb_scale::integer, tb_filter::nearest}));
    // The store keeps its own.
    EXPECT_EQ(tb_stored_view_mode(), (tb_view_mode{true, tb_scale::stretch, tb_filter::nearest}));
}

TEST_F(stored_view, the_window_keys_choice_is_kept_for_the_display_it_was_made_on)
{
    // Windowed on the second display, then full screen on the first, which was chosen last.
    ASSERT_TRUE(tb_store_windowed(1, true));
    // Without a display named, the last choice counts; the scaling and the filter were never
    // stored and keep their defaults.
    EXPECT_EQ(tb_stored_view_mode(), (tb_view_mode{true, tb_scale::aspect, tb_filter::linear}));
    ASSERT_TRUE(tb_store_windowed(0, false));
    // Display 1 keeps its own choice although a later one was made on display 0.
    EXPECT_TRUE(tb_start_view_mode({}, 1).windowed);
    EXPECT_FALSE(tb_start_view_mode({}, 0).windowed);
    std::string text;
    // The choice made on display 0 is read back above, yet the store holds no value under this
    // name.
    EXPECT_FALSE(read_registry_value(brimdisc_registry_key, "window_mode_0", text, 32));
    // A display without a choice of its own takes the last one; the command line comes first.
    EXPECT_FALSE(tb_start_view_mode({}, 2).windowed);
    // Display 1 has windowed stored as its own choice, so only the request can make this full
    // screen.
    tb_view_request request;
    request.windowed = false;
    EXPECT_FALSE(tb_start_view_mode(request, 1).windowed);
}

TEST(start_display, the_one_asked_for_else_the_pointers_else_the_first)
{
    // Two displays side by side. The right edge is exclusive, so x = 1920 is already the second
    // one, and a pointer at 2000, 1500 is on it although the first ends at 1080.
    const std::vector<tb_rect> two = {{0, 0, 1920, 1080}, {1920, 0, 3840, 2160}};
    const struct {
        std::optional<int> asked;
        int x, y, expected;
    } cases[] = {
        {std::nullopt, 100, 100, 0},
        {std::nullopt, 2000, 1500, 1},
        {std::nullopt, 1920, 0, 1},
        {std::nullopt, -5, 5000, 0}, // nowhere: the first
        {1, 100, 100, 1},
        {0, 2000, 100, 0},
        {2, 2000, 100, 1}, // no such display: where the pointer is
        {-1, 100, 100, 0},
    };
    // The -9 only marks "not asked" in a failure message, apart from the -1 that one row really
    // asks for.
    for (const auto& c : cases)
        EXPECT_EQ(tb_start_display(c.asked, two, c.x, c.y), c.expected)
            << c.asked.value_or(-9) << " at " << c.x << "," << c.y;
    // With no displays at all the answer is still 0, so it is then no valid index into the list.
    EXPECT_EQ(tb_start_display(std::nullopt, {}, 0, 0), 0);
}

} // namespace
