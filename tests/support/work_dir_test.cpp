// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/work_dir_test.h"

void work_dir_test::SetUp()
{
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
}

void work_dir_test::TearDown()
{
    // The working directory belongs to the whole process, so later tests need it restored.
    std::filesystem::current_path(old_dir_);
}
