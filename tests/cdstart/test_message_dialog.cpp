// SPDX-License-Identifier: GPL-3.0-or-later
// The start program's messages on a real display: the toolkit's own dialog, with the
// information icon (a blue "i", never the red "!" of trouble), closed with Return, and no
// toolkit preference folder left in the home folder.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

int pixels_of(const x_frame& frame, uint32_t colour)
{
    int count = 0;
    for (uint32_t p : frame.pixels)
        count += p == colour;
    return count;
}

TEST(cdstart_dialog, the_complete_message_has_the_information_icon_and_return_closes_it)
{
    x_session x(1024, 768);
    ASSERT_TRUE(x.is_valid());
    temp_dir dir;
    // A disc of ours without its setup program: the start program sets it up itself, with the
    // launcher it finds on PATH, and goes on to its message.
    for (const char* set : {"lang_none", "lang_english", "movies"})
        std::filesystem::create_directories(dir.file("cd/") + set);
    std::filesystem::create_directories(dir.file("home"));
    child_options options = x.env();
    // Windows 2000: no installer is due, so the message that all is complete follows.
    options.set_env.insert(options.set_env.end(),
                           {"HOME=" + dir.file("home"), "BRIMDISC_REGISTRY=" + dir.file("none.reg"),
                            "BRIMDISC_WINDOWS_VERSION=nt 5.0.2195",
                            "PATH=" + test_paths::binary_dir() + "/launcher:/usr/bin:/bin"});
    options.unset_env = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XAUTHORITY"};
    options.working_dir = dir.file("cd");
    options.output_file = dir.file("output");
    child_process cdstart(test_paths::binary_dir() + "/cdstart/cdstart", {"cdstart"}, options);
    ASSERT_TRUE(cdstart.started());

    x_frame shot;
    for (int tries = 0; tries < 100 && pixels_of(shot, 0x0000FF) < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shot = x.screenshot();
    }
    EXPECT_GE(pixels_of(shot, 0x0000FF), 20) << "no blue information icon; output: " << dir.read("output");
    EXPECT_EQ(pixels_of(shot, 0xFF0000), 0) << "a red icon";
    int exit_code = -1;
    EXPECT_FALSE(cdstart.wait(300, exit_code)) << "ended before the message was closed";

    // The dialog is the one visible window, titled with the product's name.
    const std::string window = x.xdotool({"search", "--onlyvisible", "--class", "."});
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(x.xdotool({"getwindowname", window.substr(0, window.find('\n'))}), "Brimdisc\n");
    x.keys(window.substr(0, window.find('\n')), {"Return"});
    ASSERT_TRUE(cdstart.wait(10000, exit_code)) << "Return did not close the message";
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(dir.read("output"), "") << "the message went to standard error as well";
    EXPECT_FALSE(std::filesystem::exists(dir.file("home/.fltk")));
}

} // namespace
