// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/real_engine_fixture.h"

#include "gfx/tb_server_gfx_ddraw.h"
#include "interface/tb_interface_windows.h"
#include "platform/display/tb_window.h"

#include <filesystem>

// Runs a real engine inside a temporary folder and lets a test feed it input and read back its
// frames. A test calls make_engine() first, since the input, frames() and shown() all go through
// engine_. Pointer moves and presses are pushed straight into the interface's input queue, and
// frames() then updates the interface and runs the engine. SetUp() makes the temporary folder
// current, and TearDown() goes back to the old one.
void real_engine_fixture::SetUp()
{
    old_dir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(work_dir_.path());
}

void real_engine_fixture::TearDown()
{
    if (engine_)
        engine_->interface->exit_address.clear(); // no browser from a test
    // The engine is destroyed while its work folder is still current. The folder is left
    // afterwards, before work_dir_ removes it.
    engine_.reset();
    std::filesystem::current_path(old_dir_);
}

void real_engine_fixture::make_engine(int depth, int width, int height)
{
    engine_ = std::make_unique<tbd_engine>(platform_interface_factory(options_), "Brimdisc", width, height, depth);
    // A failed assertion returns from this method only; the calling test goes on unless it checks
    // for the failure.
    ASSERT_TRUE(engine_->ok);
    engine_->interface->add_path_loader(work_dir_.file("data") + "/");
    // Takes in what the new window reported (where the pointer is), before the test's own input.
    engine_->interface->update();
    input_event ignored;
    while (engine_->interface->input().pop(ignored)) {
    }
}

void real_engine_fixture::write_picture(const std::string& name, int width, int height, uint32_t rgb)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    int row = (width * 3 + 3) & ~3;
    uint32_t size = uint32_t(54 + row * height);
    std::string bmp(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    // The pixels start after the 14-byte file header and the 40-byte info header, 54 in all.
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    // A positive height means rows stored from the bottom up, which makes no difference in a
    // picture of one colour.
    put32(22, uint32_t(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = 54 + size_t(y) * row + size_t(x) * 3;
            // Pixels are stored blue first: 0x112233 is written as 33 22 11.
            bmp[at] = char(rgb);
            bmp[at + 1] = char(rgb >> 8);
            bmp[at + 2] = char(rgb >> 16);
        }
    work_dir_.write("data/" + name, bmp);
}

uint32_t real_engine_fixture::shown(int x, int y) const
{
    // The cast relies on make_engine() having used the platform factory, and last_frame() on
    // keep_frames in options_. Coordinates are not checked.
    const tb_window* window = static_cast<tb_interface_windows&>(*engine_->interface).ddraw()->window;
    return window->last_frame()[size_t(y) * size_t(window->frame_width()) + size_t(x)] & 0xFFFFFFu;
}

void real_engine_fixture::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        // Updating first lets the frame that follows see what the platform has just reported.
        engine_->interface->update();
        engine_->run_frame();
    }
}

void real_engine_fixture::move_pointer(int x, int y)
{
    engine_->interface->input().push({input_event::pointer_move, 0, x, y});
}

void real_engine_fixture::press(uint32_t code)
{
    engine_->interface->input().push({input_event::press, code, 0, 0});
}

void real_engine_fixture::release(uint32_t code)
{
    engine_->interface->input().push({input_event::release, code, 0, 0});
}
