// SPDX-License-Identifier: GPL-3.0-or-later
// Display cost on SDL's headless driver at 1024 x 768. References, measured in the same run:
// memcpy of one 32-bit frame (M) and SDL's own update, copy and present of a ready frame plus M
// (S + M). Targets: a menu-like frame (full-screen background, ten keyed 100 x 100 sprites,
// present) at 32 bits at most 1.15 x (S + M); the same at 16 bits at most 1.2 x the 32-bit
// frame; a keyed full-screen blit at most 1.8 x memcpy of its bytes; and the frame loop on a
// static screen at 60 Hz at most 2 % of a core (counter cpu_share).
#include "bench/bench_ratio.h"
#include "files/tb_fileloader_mem.h"
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_gfx_texture_ddraw.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "interface/tb_interface_windows.h"
#include "platform/display/dd_display.h"
#include "platform/display/tb_window.h"
#include "platform/testing/tb_reference_display.h"
#include "tests/support/display_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int frame_w = 1024;
constexpr int frame_h = 768;
constexpr size_t frame_bytes = size_t(frame_w) * frame_h * 4;

uint32_t background(int x, int y)
{
    return uint32_t((x * 7) & 255) << 16 | uint32_t((y * 3) & 255) << 8 | uint32_t((x + y) & 255);
}

// Round shapes on the key colour, like a button or a character cut out of its picture.
uint32_t sprite_like(int x, int y)
{
    const int cx = x % 128 - 64, cy = y % 96 - 48;
    if (cx * cx + cy * cy > 40 * 40 + (x / 128 % 3) * 300)
        return 0xFF00FF;
    return uint32_t(200 + (x & 31)) << 16 | uint32_t(y & 255) << 8 | 40;
}

uint32_t button(int x, int y)
{
    const int cx = x - 50, cy = y - 50;
    return cx * cx + cy * cy > 45 * 45 ? 0xFF00FF : 0x30A0F0u + uint32_t(y);
}

// The player's own interface, full screen at 1024 x 768, with a background and a sprite.
struct menu {
    tb_platform_options options;
    std::unique_ptr<tb_interface_windows> iface;
    std::string background_bytes = make_ppm(frame_w, frame_h, background);
    std::string sprite_bytes = make_ppm(100, 100, button);
    std::unique_ptr<tb_gfx_texture> picture;
    std::unique_ptr<tb_gfx_texture> sprite;

    explicit menu(int bits, bool pacing)
    {
        options.window.pacing = pacing;
        interface_settings settings;
        settings.width = frame_w;
        settings.height = frame_h;
        settings.bits_per_pixel = bits;
        iface = std::make_unique<tb_interface_windows>(settings, options);
        if (!iface->is_ok())
            return;
        iface->memory_source().add_file("bg.ppm", background_bytes.data(), uint32_t(background_bytes.size()));
        iface->memory_source().add_file("sprite.ppm", sprite_bytes.data(), uint32_t(sprite_bytes.size()));
        picture = iface->gfx()->create_texture(iface->filesystem().open("bg.ppm"));
        sprite = iface->gfx()->create_texture(iface->filesystem().open("sprite.ppm"));
        picture->prepare();
        sprite->prepare();
    }
    // One frame; sprites move with the frame number, so every frame has to be drawn.
    void frame(int n)
    {
        picture->blit(0, 0, false);
        for (int i = 0; i < 10; ++i)
            sprite->blit(40 + i * 95 + n % 7, 100 + (i % 3) * 200 + n % 5, true);
        iface->gfx()->present();
    }
};

void BM_memcpy_frame(benchmark::State& state)
{
    std::vector<uint8_t> from(frame_bytes, 1), to(frame_bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), frame_bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_frame)->Unit(benchmark::kMicrosecond);

// S + M: SDL showing a ready 32-bit frame through a streaming texture, plus one frame copy.
void BM_sdl_present_and_copy(benchmark::State& state)
{
    tb_reference_display display(frame_w, frame_h);
    if (!display.is_valid()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<uint8_t> frame(frame_bytes, 7), copy(frame_bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame_bytes);
        benchmark::ClobberMemory();
        display.present(copy.data());
    }
}
BENCHMARK(BM_sdl_present_and_copy)->Unit(benchmark::kMicrosecond);

void menu_frames(benchmark::State& state, int bits)
{
    menu m(bits, false);
    if (!m.iface->is_ok()) {
        state.SkipWithError("no display");
        return;
    }
    int n = 0;
    for (auto _ : state)
        m.frame(n++);
}

void BM_menu_frame_32(benchmark::State& state)
{
    menu_frames(state, 32);
}
BENCHMARK(BM_menu_frame_32)->Unit(benchmark::kMicrosecond);

void BM_menu_frame_16(benchmark::State& state)
{
    menu_frames(state, 16);
}
BENCHMARK(BM_menu_frame_16)->Unit(benchmark::kMicrosecond);

// A keyed copy of a whole sprite-like picture onto an off-screen surface of the same size.
void BM_keyed_fullscreen_blit(benchmark::State& state)
{
    const tb_platform_options options{
        .window = {.pacing = false, .keep_frames = false, .view = {}}, .display = {}, .movie_clock = nullptr};
    interface_settings settings;
    settings.width = frame_w;
    settings.height = frame_h;
    settings.bits_per_pixel = 32;
    tb_interface_windows iface(settings, options);
    const std::string bytes = make_ppm(frame_w, frame_h, sprite_like);
    iface.memory_source().add_file("cutout.ppm", bytes.data(), uint32_t(bytes.size()));
    std::unique_ptr<tb_gfx_texture> cutout = iface.gfx()->create_texture(iface.filesystem().open("cutout.ppm"));
    cutout->prepare();
    dd_surface* source = static_cast<tb_gfx_texture_ddraw*>(cutout.get())->surface();
    tb_server_gfx_ddraw* gfx = iface.ddraw();
    dd_surface_desc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = frame_w;
    desc.height = frame_h;
    std::shared_ptr<dd_surface> target;
    gfx->dd->create_surface(desc, target);
    dd_surface_desc locked;
    for (auto _ : state) {
        target->blt_fast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        target->lock(locked, DDLOCK_WAIT); // carries the queued copy out
        target->unlock();
    }
    target.reset();
}
BENCHMARK(BM_keyed_fullscreen_blit)->Unit(benchmark::kMicrosecond);

// A static menu at the display's pace: the process's CPU time over the wall time.
void BM_static_screen_cpu(benchmark::State& state)
{
    menu m(32, true);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            m.frame(0); // settle the pacing
        const std::clock_t cpu0 = std::clock();
        const auto wall0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 120; ++i)
            m.frame(0);
        const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["cpu_share"] = cpu / wall;
        state.counters["fps"] = 120 / wall;
    }
}
BENCHMARK(BM_static_screen_cpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Headless, and the same driver for every measurement.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return run_with_ratios(argc, argv,
                           {{"BM_menu_frame_32", "BM_sdl_present_and_copy", 1.15},
                            {"BM_menu_frame_16", "BM_menu_frame_32", 1.2},
                            {"BM_keyed_fullscreen_blit", "BM_memcpy_frame", 1.8}});
}
