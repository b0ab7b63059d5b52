// SPDX-License-Identifier: GPL-3.0-or-later
// The player's view options on its command line: taken out of the words, values checked.
#include "player/tbd_view_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that tbd_take_view_options removes the view options from the program's words, fills a
// request and refuses bad values. Each case goes through take, which builds the argument list,
// makes the call and gathers the result, the exit code and the words left over in one outcome.
struct outcome {
    bool ok = false;
    int exit_code = 0;
    std::vector<std::string> rest;
    tb_view_request request;
};

outcome take(std::vector<std::string> words)
{
    // The program name goes in before any pointer is taken, since an insert can move the strings.
    words.insert(words.begin(), "brimdisc");
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    outcome o;
    o.ok = tbd_take_view_options(args, o.request, o.exit_code);
    // The remaining pointers lead into words, which ends with this function, so their text is
    // copied.
    for (char* a : args)
        o.rest.push_back(a);
    return o;
}

TEST(view_options, are_taken_out_and_the_rest_stays_in_order)
{
    const outcome o = take({"--help", "--windowed", "--scale", "integer", "--bogus", "--filter=nearest", "x"});
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.rest, (std::vector<std::string>{"brimdisc", "--help", "--bogus", "x"}));
    EXPECT_EQ(o.request.windowed, true);
    EXPECT_EQ(o.request.scale, tb_scale::integer);
    EXPECT_EQ(o.request.filter, tb_filter::nearest);

    // The later value wins: stretch gives way to aspect, and a repeated --fullscreen is accepted.
    const outcome last = take({"--fullscreen", "--scale=stretch", "--fullscreen", "--scale", "aspect"});
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.request.windowed, false);
    EXPECT_EQ(last.request.scale, tb_scale::aspect);
    EXPECT_FALSE(last.request.filter.has_value());

    const outcome none = take({});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.rest, (std::vector<std::string>{"brimdisc"}));
    EXPECT_FALSE(none.request.windowed || none.request.scale || none.request.filter);
}

TEST(view_options, a_wrong_or_missing_value_ends_with_exit_code_2)
{
    // Values are matched with their case, and "nearest" belongs to --filter, so --scale refuses
    // it.
    const std::vector<std::vector<std::string>> wrong = {
        {"--scale", "huge"},
        {"--scale=Integer"},
        {"--scale"},
        {"--filter", "cubic"},
        {"--filter="},
        {"--scale="},
        {"--filter"},
        {"--windowed", "--scale", "nearest"},
        // A run is either in a window or full screen.
        {"--windowed", "--fullscreen"},
        {"--fullscreen", "--scale", "aspect", "--windowed"},
    };
    for (const auto& words : wrong) {
        testing::internal::CaptureStderr();
        const outcome o = take(words);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(o.ok) << words[0];
        EXPECT_EQ(o.exit_code, 2) << words[0];
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(err.rfind("brimdisc: ", 0), 0u) << err;
        EXPECT_NE(err.find("Try 'brimdisc --help' for more information."), std::string::npos) << err;
    }
}

} // namespace
