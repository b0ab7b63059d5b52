// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/display_fixture.h"

#include "core/tb_ppm.h"

#include <filesystem>

// Makes pictures in memory, row by row from the top, and shows them through a real interface
// opened for the test. A test calls open first, since textures, fonts and presenting all go
// through the gfx pointer it sets. Picture bytes pass through add_file into the interface's memory
// source, and shown reads pixels back from the window's last frame.
std::string make_ppm(int w, int h, const std::function<uint32_t(int x, int y)>& colour)
{
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(colour(x, y));
    return tb_ppm(w, h, pixels);
}

void display_fixture::SetUp()
{
    old_dir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(work_dir_.path());
}

void display_fixture::TearDown()
{
    // The interface closes while the temporary directory is still current; the old one is restored
    // before work_dir_ is destroyed.
    close();
    std::filesystem::current_path(old_dir_);
}

void display_fixture::open(int32_t width, int32_t height, int32_t bits, bool fullscreen)
{
    interface_settings settings;
    settings.width = width;
    settings.height = height;
    settings.bits_per_pixel = bits;
    settings.fullscreen = fullscreen;
    settings.title = "test";
    iface = std::make_unique<tb_interface_windows>(settings, options);
    // A failed ASSERT leaves only this function, so the calling test goes on unless it checks for
    // the failure.
    ASSERT_TRUE(iface->is_ok());
    gfx = iface->ddraw();
    gfx->set_view({0, 0}, {float(width), float(height)});
}

tb_file* display_fixture::add_file(const std::string& name, const std::string& bytes)
{
    // The memory source gets a pointer to these bytes. A deque doesn't move its elements on
    // push_back, so earlier files keep valid pointers.
    bytes_.push_back(bytes);
    iface->memory_source().add_file(name, bytes_.back().data(), uint32_t(bytes_.back().size()));
    return iface->filesystem().open(name);
}

void display_fixture::close()
{
    // Fonts and textures were made with the interface's graphics server, so they go before it.
    fonts_.clear();
    textures_.clear();
    iface.reset();
}

tb_gfx_texture* display_fixture::texture(const std::string& name, const std::string& bytes)
{
    textures_.push_back(gfx->create_texture(add_file(name, bytes)));
    return textures_.back().get();
}

tb_gfx_font* display_fixture::font(tb_file* metrics_file, tb_file* image_file)
{
    fonts_.push_back(std::make_unique<tb_gfx_font>(gfx, metrics_file, image_file));
    return fonts_.back().get();
}

void display_fixture::present()
{
    gfx->present();
}

uint32_t display_fixture::shown(int x, int y) const
{
    const tb_window& w = *gfx->window;
    // Pixels lie row by row: in a frame 64 wide, (3, 2) is at 2 * 64 + 3 = 131. The mask drops the
    // top byte.
    return w.last_frame().at(size_t(y) * size_t(w.frame_width()) + size_t(x)) & 0xFFFFFF;
}
