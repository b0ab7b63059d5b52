// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's software renderer against its OpenGL renderer, as the player shows its frames: on a
// private X server (Xvfb, where OpenGL is drawn by the processor, as on any machine without a
// graphics card), a full-screen window on a 1024 x 768 desktop showing 640 x 480 frames scaled
// up and 1024 x 768 frames as they are, each frame new. Measured per frame: processor time of
// this process (all threads, the rasteriser's too) and of the X server, in the same run.
// Targets: the renderer the player chooses on this machine costs at most as much as the other
// (ratio of the other over the chosen at least 1); with it a 16-bit frame costs at most 1.2 x a
// 32-bit frame, and the sharp filter at most as much as the linear one. Each line ends in "ok" or
// "MISSED".
#include "platform/display/tb_renderer_choice.h"
#include "platform/display/tb_window.h"
#include "platform/testing/tb_test_frame.h"
#include "tests/support/xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

pid_t server_pid = -1;

double process_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// User and system time of another process, from /proc.
double seconds_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

int32_t ignore_messages(tb_window* window, uint32_t message, uint32_t wparam, int32_t lparam)
{
    return window->default_procedure(message, wparam, lparam);
}

// Two frames of the size and format, drawn once, shown in turn.
struct frames {
    tb_test_frame first, second;
    SDL_Surface* at[2];
    frames(int w, int h, tb_test_frame_format format) : first(w, h, format), second(w, h, format)
    {
        at[0] = first.surface();
        at[1] = second.surface();
        tb_test_frame* both[2] = {&first, &second};
        for (int i = 0; i < 2; ++i)
            for (int y = 0; y < h; ++y)
                both[i]->fill_row(y, uint8_t(y + i * 40), uint8_t(y * 3), uint8_t(200 - y));
    }
};

struct cost {
    double process = 0; // seconds per frame
    double server = 0;
    double total() const { return process + server; }
};
std::map<std::string, cost> costs;

void show_frames(benchmark::State& state, const char* name, const char* renderer, int w, int h,
                 tb_test_frame_format format, tb_filter filter = tb_filter::linear)
{
    setenv("SDL_RENDER_DRIVER", renderer, 1);
    tb_window::options_t options;
    options.pacing = false;
    options.view.filter = filter;
    auto window = std::make_unique<tb_window>("bench", w, h, true, ignore_messages, options);
    if (!window->exists()) {
        state.SkipWithError("no window");
        return;
    }
    frames shown(w, h, format);
    tb_message message;
    for (int i = 0; i < 10; ++i) // settle the window and the driver
        window->present(shown.at[i % 2]);
    const double process0 = process_seconds(), server0 = seconds_of(server_pid);
    int64_t n = 0;
    for (auto _ : state) {
        while (window->peek_message(message))
            tb_window::dispatch_message(message);
        if (!window->present(shown.at[n++ % 2]))
            state.SkipWithError("present failed");
    }
    cost c{(process_seconds() - process0) / double(n), (seconds_of(server_pid) - server0) / double(n)};
    costs[name] = c;
    state.counters["process_ms"] = c.process * 1e3;
    state.counters["server_ms"] = c.server * 1e3;
    window.reset();
    unsetenv("SDL_RENDER_DRIVER");
}

// BM_<renderer>_<width>_<bits> for each renderer, frame size and depth.
void register_benchmarks()
{
    for (const char* renderer : {"software", "opengl"})
        for (const int width : {640, 1024})
            for (const int bits : {32, 16}) {
                const std::string name =
                    std::string("BM_") + renderer + "_" + std::to_string(width) + "_" + std::to_string(bits);
                const tb_test_frame_format format =
                    bits == 32 ? tb_test_frame_format::xrgb8888 : tb_test_frame_format::rgb565;
                benchmark::RegisterBenchmark(name.c_str(),
                                             [=](benchmark::State& s) {
                                                 show_frames(s, name.c_str(), renderer, width, width == 640 ? 480 : 768,
                                                             format);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime()
                    ->UseRealTime();
            }
    // The sharp filter against the linear one, 640 x 480 scaled by 1.6.
    for (const char* renderer : {"software", "opengl"}) {
        const std::string name = std::string("BM_") + renderer + "_640_32_sharp";
        benchmark::RegisterBenchmark(name.c_str(),
                                     [=](benchmark::State& s) {
                                         show_frames(s, name.c_str(), renderer, 640, 480,
                                                     tb_test_frame_format::xrgb8888, tb_filter::sharp);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
}

// "name a over b: ratio <= or >= target ok|MISSED" from the measured costs; nothing when either is missing.
void print_ratio(const std::string& what, const std::string& a, const std::string& b, double target, bool at_least)
{
    auto x = costs.find(a), y = costs.find(b);
    if (x == costs.end() || y == costs.end() || y->second.total() <= 0)
        return;
    const double ratio = x->second.total() / y->second.total();
    const bool ok = at_least ? ratio >= target : ratio <= target;
    std::printf("%-58s %6.2f ms / %6.2f ms = %5.2f %s %4.2f %s\n", what.c_str(), x->second.total() * 1e3,
                y->second.total() * 1e3, ratio, at_least ? ">=" : "<=", target, ok ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    xvfb_server x(1024, 768);
    if (!x.is_valid()) {
        std::fprintf(stderr, "bench_renderer: Xvfb did not start\n");
        return 1;
    }
    server_pid = x.pid();
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    register_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The renderer the player takes here, from what this machine has.
    const bool device = tb_has_graphics_device();
    const char* chosen = device ? "opengl" : "software";
    const char* other = device ? "software" : "opengl";
    std::printf("\nprocessor time per frame, this process and the X server (the player chooses %s here)\n", chosen);
    for (const char* size : {"640", "1024"}) {
        const std::string shown = std::string(size) == "640" ? "640x480 on 1024x768" : "1024x768";
        for (const char* bits : {"32", "16"})
            print_ratio(std::string(other) + " over " + chosen + ", " + bits + "-bit " + shown,
                        std::string("BM_") + other + "_" + size + "_" + bits,
                        std::string("BM_") + chosen + "_" + size + "_" + bits, 1.0, true);
        print_ratio(std::string("16-bit over 32-bit frame, ") + chosen + ", " + shown,
                    std::string("BM_") + chosen + "_" + size + "_16", std::string("BM_") + chosen + "_" + size + "_32",
                    1.2, false);
    }
    std::printf("\nthe sharp filter over the linear one (the default for new users where it costs no more)\n");
    for (const char* renderer : {"software", "opengl"})
        print_ratio(std::string("sharp over linear, ") + renderer + ", 32-bit 640x480 on 1024x768",
                    std::string("BM_") + renderer + "_640_32_sharp", std::string("BM_") + renderer + "_640_32", 1.0,
                    false);
    return 0;
}
