// SPDX-License-Identifier: GPL-3.0-or-later
// The player started where there is no display at all: no X server, no Wayland compositor and
// no video driver named. It must say so and end, not run unseen and keep the next start out.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The log's lines that contain text, in order.
std::vector<std::string> lines_with(const std::string& log, const std::string& text)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(text) != std::string::npos)
            found.push_back(line.substr(line.find(" - ") + 3));
        start = end + 1;
    }
    return found;
}

child_options player_options(const temp_dir& lock_place, const temp_dir& work)
{
    child_options env;
    env.set_env = {"XDG_RUNTIME_DIR=" + lock_place.path(), "BRIMDISC_REGISTRY=" + work.file("none.reg"),
                   "SDL_AUDIODRIVER=dummy"};
    env.working_dir = work.path();
    env.output_file = work.file("output");
    return env;
}

TEST(player_no_display, says_so_ends_with_code_1_and_lets_the_next_start_in)
{
    temp_dir lock_place, first_dir, second_dir;
    child_options first_env = player_options(lock_place, first_dir);
    first_env.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    child_process first(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, first_env);
    ASSERT_TRUE(first.started());
    int exit_code = -1;
    ASSERT_TRUE(first.wait(5000, exit_code)) << "still running without a display";
    EXPECT_EQ(exit_code, 1);

    const std::string log = first_dir.read("log.txt");
    const std::vector<std::string> tried = {"LOG_FLOW: Trying 640x480 16 bpp", "LOG_FLOW: Trying 640x480 32 bpp",
                                            "LOG_FLOW: Trying 640x480 24 bpp"};
    EXPECT_EQ(lines_with(log, "Trying"), tried) << log;
    EXPECT_EQ(lines_with(log, "tb_interface_windows, new tb_server_gfx_ddraw").size(), 3u) << log;
    const std::string fatal = "Fatal-error: Could not initialize DirectDraw.\n\nPlease (re)install DirectX-7 and "
                              "restart the program.\nRead the 'readme.txt' file for further details.";
    EXPECT_NE(log.find("LOG_ERROR: Fatal-error: " + fatal), std::string::npos) << log;
    // With nowhere to show a message box, the message goes to the terminal, followed by SDL's
    // reason and the place of the log.
    const std::string output = first_dir.read("output");
    EXPECT_NE(output.find(fatal +
                          "\n\nSDL: no display could be opened; only the offscreen driver, which shows "
                          "nothing, was left\nThe log: " +
                          first_dir.path() + "/log.txt\nThe readme.txt: /"),
              std::string::npos)
        << output;

    // The lock went with the first player: a player on a display the tests name starts.
    child_options second_env = player_options(lock_place, second_dir);
    second_env.set_env.push_back("SDL_VIDEODRIVER=dummy");
    child_process second(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, second_env);
    ASSERT_TRUE(second.started());
    bool opened = false;
    for (int tries = 0; tries < 100 && !opened && second.running(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The engine has its display once the start picture is asked for.
        opened = second_dir.read("log.txt").find("tb_gfx_texture, file.Read") != std::string::npos;
    }
    const std::string second_log = second_dir.read("log.txt");
    EXPECT_TRUE(opened) << second_log;
    EXPECT_TRUE(second.running()) << "the second player ended: " << second_log;
    EXPECT_EQ(lines_with(second_log, "Trying"), std::vector<std::string>{tried[0]});
    EXPECT_EQ(second_log.find("CreateWindowEx"), std::string::npos);
}

} // namespace
