// SPDX-License-Identifier: GPL-3.0-or-later
// The installer step: its answer as an exit code, and the run-time check behind it, run whole.
#include "dxprep/dxprep_result.h"
#include "platform/testing/tb_test_movie_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(dxprep, maps_the_set_up_result_to_its_exit_code)
{
    const struct {
        int result;
        int exit_code;
    } rows[] = {{0, 0}, {1, 1}, {-1, -1}, {-9, -1}, {-2147483647 - 1, -1}, {2, 0}, {100, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(dxprep_exit_code(r.result), r.exit_code) << r.result;
}

int run_dxprep(const std::vector<std::string>& env, std::string& output)
{
    child_options options;
    options.set_env = env;
    return run_and_capture({test_paths::binary_dir() + "/dxprep/dxprep"}, options, output);
}

TEST(dxprep, answers_0_with_the_run_time_and_minus_1_without_it)
{
    std::string output;
    EXPECT_EQ(run_dxprep({}, output), 0);

    // -1 reaches the parent as 255, its low byte.
    for (const std::string& library : {std::string("libSDL2-2.0.so.0"), tb_test_movie_library_file("avcodec"),
                                       tb_test_movie_library_file("avformat")}) {
        temp_dir dir;
        dir.write(library, "not a library");
        EXPECT_EQ(run_dxprep({"LD_LIBRARY_PATH=" + dir.path()}, output), 255) << library;
    }
}

} // namespace
