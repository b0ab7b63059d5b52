// SPDX-License-Identifier: GPL-3.0-or-later
// The README's demo command as a newcomer runs it: the headless walk through the demo disc, here
// on the build these tests belong to (which need not be build/).
#include "platform/system/tb_instance_guard.h"
#include "player/tbd_application.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(demo_script, walks_the_disc_while_a_player_of_the_same_user_holds_the_lock)
{
    temp_dir dir;
    // The user's session directory, where a player of theirs is already running.
    scoped_env session("XDG_RUNTIME_DIR", dir.path());
    tb_instance_guard other_player(player_instance_name);
    ASSERT_TRUE(other_player.is_valid());

    child_options options;
    options.set_env = {"BUILD_DIR=" + test_paths::binary_dir(), "DEMO_HEADLESS=1"};
    options.unset_env = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    options.output_file = dir.file("demo.out");
    child_process demo(test_paths::source_dir() + "/scripts/demo.sh", {"demo.sh"}, options);
    int code = -1;
    ASSERT_TRUE(demo.wait(300000, code)) << dir.read("demo.out");
    EXPECT_EQ(code, 0) << dir.read("demo.out");

    const std::string shots = test_paths::binary_dir() + "/demo/screenshots";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots))
        count += entry.path().extension() == ".png";
    EXPECT_EQ(count, 14) << dir.read("demo.out");
    EXPECT_EQ(dir.read("demo.out").find("single colour"), std::string::npos) << dir.read("demo.out");
}

} // namespace
