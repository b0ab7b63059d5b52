// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real platform interface on SDL's headless driver, in a temporary working directory (so
// log.txt lands there), with frames kept for their pixels and no pacing. Pictures are made in
// memory and served by the interface's memory source.
#include "gfx/tb_gfx_font.h"
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "interface/tb_interface_windows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A raw PPM of w x h whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
std::string make_ppm(int w, int h, const std::function<uint32_t(int x, int y)>& colour);

class display_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the interface; the view is the pixel grid, as the engine sets it.
    void open(int32_t width = 64, int32_t height = 48, int32_t bits = 32, bool fullscreen = true);
    // Drops the fixture's fonts and textures, then the interface.
    void close();
    // A file served from memory; the bytes live as long as the fixture.
    tb_file* add_file(const std::string& name, const std::string& bytes);
    // A texture of the server, kept by the fixture until close.
    tb_gfx_texture* texture(const std::string& name, const std::string& bytes);
    // A font of the server, kept by the fixture until close.
    tb_gfx_font* font(tb_file* metrics_file, tb_file* image_file);
    // Presents the frame and reads a pixel of it as 0xRRGGBB.
    void present();
    uint32_t shown(int x, int y) const;
    std::string log_text() const { return work_dir_.read("log.txt"); }

    // What open makes the interface with; a test may change the display's part while it runs.
    tb_platform_options options{
        .window = {.pacing = false, .keep_frames = true, .view = {}}, .display = {}, .movie_clock = nullptr};
    std::unique_ptr<tb_interface_windows> iface;
    tb_server_gfx_ddraw* gfx = nullptr;

private:
    temp_dir work_dir_;
    std::string old_dir_;
    std::deque<std::string> bytes_;
    std::vector<std::unique_ptr<tb_gfx_font>> fonts_;
    std::vector<std::unique_ptr<tb_gfx_texture>> textures_;
};
