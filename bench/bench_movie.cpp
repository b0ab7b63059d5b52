// SPDX-License-Identifier: GPL-3.0-or-later
// Movie playback cost. Decoding 640 x 480 Cinepak frames and writing them into a 16-bit and a
// 32-bit surface is measured against the decoder alone on the same frames (counter x_decode,
// target at most 1.5); a 15 fps movie played full screen at 1024 x 768 reports the process's
// CPU time per second of movie (counter cpu_share, target at most 0.10); a stopped clip, whose
// stream is closed, plays and shows its first frame within one frame at 60 Hz.
#include "core/tb_result_codes.h"
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "platform/display/tb_window.h"
#include "platform/movie/tb_movie_convert.h"
#include "platform/movie/tb_movie_stream.h"
#include "platform/movie/tb_movie_writer.h"
#include "platform/tb_platform_options.h"
#include "platform/testing/tb_reference_decoding.h"
#include "sound/tb_sfx_server_dsound.h"
#include "tests/support/temp_dir.h"
#include "video/tb_server_av_video_dshow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int movie_width = 640;
constexpr int movie_height = 480;

// A gradient that drifts and a block that moves, so that every frame has new blocks to code.
std::vector<uint8_t> picture(int index)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(movie_width) * movie_height * 3);
    for (int y = 0; y < movie_height; ++y) {
        for (int x = 0; x < movie_width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * movie_width + x) * 3];
            bool block = std::abs(x - 40 * index - 100) < 60 && std::abs(y - 20 * index - 100) < 60;
            p[0] = static_cast<uint8_t>(block ? 250 : (x + 4 * index) & 255);
            p[1] = static_cast<uint8_t>(block ? 40 : (y * 2) & 255);
            p[2] = static_cast<uint8_t>(block ? 90 : (x + y + 8 * index) & 255);
        }
    }
    return rgb;
}

struct bench_movie {
    temp_dir dir;
    std::string path;
    int frames;
    int fps;

    bench_movie(int frame_count, int rate) : path(dir.file("movie.avi")), frames(frame_count), fps(rate)
    {
        tb_movie_writer writer;
        bool ok = writer.open(path, movie_width, movie_height, fps, tb_movie_video::cinepak, tb_movie_audio::pcm_s16,
                              22050, 1);
        std::vector<int16_t> sound(static_cast<size_t>(22050 / fps), 0);
        for (int i = 0; ok && i < frames; ++i)
            ok = writer.add_frame(picture(i).data()) && writer.add_audio(sound.data(), sound.size());
        if (!ok || !writer.close())
            path.clear();
    }
};

// 640 x 480 Cinepak encodes slowly (about half a second a frame), so one movie serves all.
const bench_movie& the_movie()
{
    static bench_movie movie(24, 15);
    return movie;
}

void BM_decode_only(benchmark::State& state)
{
    tb_reference_decoder movie(the_movie().path);
    if (!movie.is_valid()) {
        state.SkipWithError("no movie");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state)
        frames += movie.decode_all([](const AVFrame* f) { benchmark::DoNotOptimize(tb_reference_first_byte(f)); });
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_decode_only)->Unit(benchmark::kMillisecond);

double cpu_now()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Decoding plus writing each picture into a surface of the display's format. Each iteration
// also decodes the frames alone, so the ratio x_decode compares the two under the same load.
void BM_decode_and_show(benchmark::State& state)
{
    tb_reference_decoder movie(the_movie().path);
    if (!movie.is_valid()) {
        state.SkipWithError("no movie");
        return;
    }
    auto bits = static_cast<uint32_t>(state.range(0));
    tb_pixels surface;
    surface.width = movie_width;
    surface.height = movie_height;
    surface.bits = bits;
    surface.pitch = movie_width * int(bits / 8);
    surface.red_mask = bits == 16 ? 0xF800 : 0xFF0000;
    surface.green_mask = bits == 16 ? 0x07E0 : 0xFF00;
    surface.blue_mask = bits == 16 ? 0x001F : 0xFF;
    std::vector<uint8_t> memory(static_cast<size_t>(surface.pitch) * movie_height);
    surface.data = memory.data();
    tb_movie_convert convert;
    int64_t frames = 0;
    double own = 0, reference = 0;
    for (auto _ : state) {
        double t0 = cpu_now();
        frames += movie.decode_all([&](const AVFrame* f) { convert.convert(f, surface); });
        double t1 = cpu_now();
        state.PauseTiming();
        movie.decode_all([](const AVFrame* f) { benchmark::DoNotOptimize(tb_reference_first_byte(f)); });
        reference += cpu_now() - t1;
        state.ResumeTiming();
        own += t1 - t0;
    }
    benchmark::DoNotOptimize(memory.data());
    state.SetItemsProcessed(frames);
    if (reference > 0)
        state.counters["x_decode"] = own / reference;
}
BENCHMARK(BM_decode_and_show)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// Plays the movie as the player does: a DirectShow clip on the real display and sound output
// (SDL's dummy drivers unless others are chosen), one paced draw per frame stretched over the
// 1024 x 768 back buffer, then the present.
void BM_fullscreen_15fps(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bench_movie& movie = the_movie();
    const auto bits = int32_t(state.range(0));
    // The movie paces the loop, as in the player.
    const tb_platform_options options{
        .window = {.pacing = false, .keep_frames = false, .view = {}}, .display = {}, .movie_clock = nullptr};
    tb_server_gfx_ddraw gfx(1024, 768, bits, true, true, "bench", options);
    tb_sfx_server_dsound sound(gfx.window);
    tb_server_av_video_dshow video(&gfx, &sound);
    tb_filesystem files;
    std::filesystem::path folder = std::filesystem::path(movie.path).parent_path();
    tb_fileloader_path source(folder.string() + "/");
    files.add_loader(&source);
    double cpu_seconds = 0;
    double movie_seconds = 0;
    for (auto _ : state) {
        tb_avclip_video_dshow clip(video, files.open("movie.avi"));
        if (!clip.is_valid() || !gfx.is_valid()) {
            state.SkipWithError("no movie");
            break;
        }
        std::clock_t cpu = std::clock();
        clip.play(0);
        while (clip.is_playing()) {
            gfx.pump_messages();
            clip.draw_in({0, 0}, {1024, 768});
            gfx.present();
        }
        cpu_seconds += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        movie_seconds += double(clip.time()) / 1e7;
    }
    files.remove_loader(&source);
    if (movie_seconds > 0)
        state.counters["cpu_share"] = cpu_seconds / movie_seconds;
}
BENCHMARK(BM_fullscreen_15fps)->Arg(16)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A movie that starts is opened then: play on a stopped clip (its stream closed) and the first
// draw, which shows the first frame, as the main menu starts a movie after its pause. Target: no
// longer than one frame at 60 Hz, so the frame it starts in is not held up.
double play_to_first_frame_ms = -1;

void BM_play_to_first_frame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bench_movie& movie = the_movie();
    tb_platform_options options;
    options.window.pacing = false;
    tb_server_gfx_ddraw gfx(1024, 768, 32, true, true, "bench", options);
    tb_sfx_server_dsound sound(gfx.window);
    tb_server_av_video_dshow video(&gfx, &sound);
    tb_filesystem files;
    tb_fileloader_path source(std::filesystem::path(movie.path).parent_path().string() + "/");
    files.add_loader(&source);
    tb_avclip_video_dshow clip(video, files.open("movie.avi"));
    clip.set_async_update(true);
    if (!clip.is_valid() || !gfx.is_valid()) {
        state.SkipWithError("no movie");
        files.remove_loader(&source);
        return;
    }
    for (auto _ : state) {
        clip.play(0);
        clip.draw_at({0, 0});
        state.PauseTiming();
        clip.stop();
        state.ResumeTiming();
    }
    files.remove_loader(&source);
}
BENCHMARK(BM_play_to_first_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

class first_frame_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_name.function_name == "BM_play_to_first_frame" && !run.error_occurred)
                play_to_first_frame_ms = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    first_frame_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (play_to_first_frame_ms >= 0) {
        const double limit = 1000.0 / 60;
        std::printf("%-40s %-34s %10.2f %s%7.1f %s\n", "play to the first frame shown (ms)", "one frame at 60 Hz",
                    play_to_first_frame_ms, "<=", limit, play_to_first_frame_ms <= limit ? "ok" : "MISSED");
    }
    return 0;
}
