// The real brimdisc program, started as a person or the launcher would start it.
#include "scoped_env.h"
#include "tb_instance_guard.h"
#include "tbd_application.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

int run_player(const temp_dir& dir)
{
    std::string command = "cd '" + dir.path() + "' && BRIMDISC_REGISTRY='" + dir.file("store.reg") + "' '" +
                          test_paths::binary_dir() + "/player/brimdisc' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(player_entry, a_second_player_exits_at_once_with_code_1)
{
    temp_dir dir;
    // A lock place of this test's own, so other players on the machine do not matter.
    scoped_env lock_place("XDG_RUNTIME_DIR", dir.path());
    tb_instance_guard first(player_instance_name);
    ASSERT_TRUE(first.is_valid());
    EXPECT_EQ(run_player(dir), 1);
    // It gave up before anything else: no window, no log.
    EXPECT_EQ(dir.read("log.txt").find("Trying"), std::string::npos);
}

} // namespace
