// SPDX-License-Identifier: GPL-3.0-or-later
// The player as a person meets it on a desktop: a real X server, a real window, real keys.
// With no disc data at all it asks for the disc, and Escape ends it.
#include "gfx/tb_res_image.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct screenshot {
    std::unique_ptr<tb_res_image> image;

    // Pixels brighter than light grey inside the box (left, top, right, bottom), screen pixels.
    int bright(int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = &image->pixels[(size_t(y) * size_t(image->width) + size_t(x)) * 3];
                count += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return count;
    }
};

screenshot take_screenshot(const child_options& env)
{
    std::string ppm;
    run_and_capture({"import", "-window", "root", "-depth", "8", "ppm:-"}, env, ppm);
    return {std::make_unique<tb_res_image>(ppm, tb_image_ppm)};
}

TEST(player_display, with_no_data_it_asks_for_the_disc_and_escape_ends_it)
{
    xvfb_server x(1024, 768);
    ASSERT_TRUE(x.is_valid());
    temp_dir dir;
    child_options env;
    env.set_env = {"DISPLAY=" + x.display(),
                   "SDL_VIDEODRIVER=x11",
                   "SDL_AUDIODRIVER=dummy",
                   "XDG_RUNTIME_DIR=" + dir.path(),
                   "BRIMDISC_REGISTRY=" + dir.file("none.reg"),
                   "BRIMDISC_MOUNT_TABLE=" + dir.file("no mountinfo"),
                   "BRIMDISC_MOUNT_FOLDERS=" + dir.file("no media")};
    env.working_dir = dir.path();
    env.output_file = dir.file("output");
    child_process player(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, env);
    ASSERT_TRUE(player.started());

    // 640 x 480 full screen on a 1024 x 768 desktop: everything is 1.6 times as large. The warning
    // stands at (30, 30); its first line "Warning !" begins 180 pixels further right.
    screenshot shot;
    bool shown = false;
    for (int tries = 0; tries < 100 && !shown; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shot = take_screenshot(env);
        shown = shot.image->IsValid() && shot.image->width == 1024 && shot.bright(320, 56, 640, 112) > 100;
    }
    ASSERT_TRUE(shown) << "no warning on screen; log: " << dir.read("log.txt");
    EXPECT_GT(shot.bright(40, 180, 1000, 760), 1000) << "the lines below it";
    EXPECT_EQ(shot.bright(0, 0, 1024, 40), 0) << "nothing above the text";
    EXPECT_EQ(shot.bright(0, 0, 40, 768), 0) << "nothing left of it";

    std::string ignored;
    run_and_capture({"xdotool", "search", "--name", "Brimdisc", "windowfocus", "--sync", "key", "Escape"}, env,
                    ignored);
    int exit_code = -1;
    ASSERT_TRUE(player.wait(10000, exit_code)) << "Escape did not end the player";
    EXPECT_EQ(exit_code, 0) << dir.read("output");
    EXPECT_NE(dir.read("log.txt").find("LOG_FLOW: Trying 640x480 16 bpp"), std::string::npos);
    // The log says how to give the player a disc: the launcher, and the tool.
    EXPECT_NE(dir.read("log.txt").find("LOG_FLOW: To set a disc up, start the launcher (brimdisc-launcher) and "
                                       "choose the disc or write the demo disc, or run: brimdisc-tool setup DISC\n"),
              std::string::npos)
        << dir.read("log.txt");
}

} // namespace
