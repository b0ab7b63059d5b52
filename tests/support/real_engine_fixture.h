// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine on the real platform interface (SDL's headless drivers), with the frames it shows
// kept for the test and a data directory of the test's own registered as a file source.
#include "platform/tb_platform_options.h"
#include "player/tbd_engine.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

class real_engine_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // 640 x 480; a requested depth of 24 opens 32 bits per pixel.
    void make_engine(int depth = 24, int width = 640, int height = 480);
    // A BMP of one colour (0xRRGGBB) as data/name.
    void write_picture(const std::string& name, int width, int height, uint32_t rgb);
    // The colour shown at (x, y) in the last presented frame, 0xRRGGBB.
    uint32_t shown(int x, int y) const;
    void frames(int count);
    void move_pointer(int x, int y);
    void press(uint32_t code);
    void release(uint32_t code);
    tb_interface& platform() { return *engine_->interface; }

    temp_dir work_dir_;
    std::string old_dir_;
    tb_platform_options options_{
        .window = {.pacing = false, .keep_frames = true, .view = {}}, .display = {}, .movie_clock = nullptr};
    std::unique_ptr<tbd_engine> engine_;
};
