// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test that runs in a fresh temporary working directory, so that it sees only its own log.txt
// and writes its files where nothing else looks.
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class work_dir_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The log written so far; empty when there is none.
    std::string log() const { return dir_.read("log.txt"); }

    temp_dir dir_;

private:
    std::filesystem::path old_dir_;
};
