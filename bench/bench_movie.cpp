// Movie playback cost. Decoding 640 x 480 Cinepak frames and writing them into a 16-bit and a
// 32-bit surface is measured against the decoder alone on the same frames (counter x_decode,
// target at most 1.5); a 15 fps movie played full screen at 1024 x 768 reports the process's
// CPU time per second of movie (counter cpu_share, target at most 0.10).
#include "tb_movie_convert.h"
#include "tb_movie_stream.h"
#include "tb_movie_writer.h"
#include "tb_result_codes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <SDL.h>
#include <benchmark/benchmark.h>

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
    std::string dir;
    std::string path;
    int frames;
    int fps;

    bench_movie(int frame_count, int rate) : frames(frame_count), fps(rate)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brimdisc-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir = pattern;
        path = dir + "/movie.avi";
        tb_movie_writer writer;
        bool ok = writer.open(path, movie_width, movie_height, fps, tb_movie_video::cinepak, tb_movie_audio::pcm_s16,
                              22050, 1);
        std::vector<int16_t> sound(static_cast<size_t>(22050 / fps), 0);
        for (int i = 0; ok && i < frames; ++i)
            ok = writer.add_frame(picture(i).data()) && writer.add_audio(sound.data(), sound.size());
        if (!ok || !writer.close())
            path.clear();
    }
    ~bench_movie()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// 640 x 480 Cinepak encodes slowly (about half a second a frame), so one movie serves all.
const bench_movie& the_movie()
{
    static bench_movie movie(24, 15);
    return movie;
}

// Every packet of the movie's pictures, read once, and a decoder for them.
struct packets {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    std::vector<AVPacket*> list;
    AVFrame* frame = av_frame_alloc();

    explicit packets(const std::string& path)
    {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
            return;
        avformat_find_stream_info(format, nullptr);
        int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0)
            return;
        codec = avcodec_alloc_context3(avcodec_find_decoder(format->streams[index]->codecpar->codec_id));
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
        codec->thread_count = 1;
        avcodec_open2(codec, nullptr, nullptr);
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index)
                list.push_back(av_packet_clone(packet));
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    ~packets()
    {
        for (AVPacket* p : list)
            av_packet_free(&p);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Decodes every picture once, handing each to show.
    template <typename Show> int decode_all(Show&& show)
    {
        int count = 0;
        avcodec_flush_buffers(codec);
        for (AVPacket* p : list) {
            if (avcodec_send_packet(codec, p) < 0)
                continue;
            while (avcodec_receive_frame(codec, frame) == 0) {
                show(frame);
                ++count;
            }
        }
        return count;
    }
};

double decode_seconds_per_frame = 0; // the reference, from the first benchmark

void BM_decode_only(benchmark::State& state)
{
    packets movie(the_movie().path);
    if (!movie.codec) {
        state.SkipWithError("no movie");
        return;
    }
    int64_t frames = 0;
    std::clock_t cpu = std::clock();
    for (auto _ : state)
        frames += movie.decode_all([](AVFrame* f) { benchmark::DoNotOptimize(f->data[0][0]); });
    decode_seconds_per_frame = double(std::clock() - cpu) / CLOCKS_PER_SEC / double(frames);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_decode_only)->Unit(benchmark::kMillisecond);

// Decoding plus writing each picture into a surface of the display's format.
void BM_decode_and_show(benchmark::State& state)
{
    packets movie(the_movie().path);
    if (!movie.codec) {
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
    std::clock_t cpu = std::clock();
    for (auto _ : state)
        frames += movie.decode_all([&](AVFrame* f) { convert.convert(f, surface); });
    benchmark::DoNotOptimize(memory.data());
    double own = double(std::clock() - cpu) / CLOCKS_PER_SEC / double(frames);
    state.SetItemsProcessed(frames);
    if (decode_seconds_per_frame > 0)
        state.counters["x_decode"] = own / decode_seconds_per_frame;
}
BENCHMARK(BM_decode_and_show)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// A surface the stream writes into: an SDL surface in the display's format, as the movie
// surfaces are.
struct sdl_target : tb_movie_target {
    SDL_Surface* surface;
    explicit sdl_target(SDL_Surface* s) : surface(s) {}
    bool lock(tb_pixels& out) override
    {
        if (SDL_LockSurface(surface) != 0)
            return false;
        out.data = static_cast<uint8_t*>(surface->pixels);
        out.pitch = surface->pitch;
        out.width = surface->w;
        out.height = surface->h;
        out.bits = surface->format->BitsPerPixel;
        out.red_mask = surface->format->Rmask;
        out.green_mask = surface->format->Gmask;
        out.blue_mask = surface->format->Bmask;
        return true;
    }
    void unlock() override { SDL_UnlockSurface(surface); }
};

// Plays the movie in real time as the player does: one paced update per frame, then the
// stretched copy onto a 1024 x 768 back buffer.
void BM_fullscreen_15fps(benchmark::State& state)
{
    const bench_movie& movie = the_movie();
    auto format = static_cast<uint32_t>(state.range(0) == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 0, format);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, movie_width, movie_height, 0, format);
    sdl_target target(frame);
    double cpu_seconds = 0;
    double movie_seconds = 0;
    for (auto _ : state) {
        tb_movie_stream stream;
        if (stream.open(movie.path, nullptr) != S_OK) {
            state.SkipWithError("no movie");
            break;
        }
        uint32_t result;
        auto sample = stream.create_sample(target, result);
        std::clock_t cpu = std::clock();
        stream.seek(0);
        stream.set_running(true);
        SDL_Rect whole{0, 0, 1024, 768};
        while (sample->update(0) == S_OK)
            SDL_BlitScaled(frame, nullptr, back, &whole);
        cpu_seconds += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        movie_seconds += double(stream.time()) / 1e7;
    }
    SDL_FreeSurface(frame);
    SDL_FreeSurface(back);
    if (movie_seconds > 0)
        state.counters["cpu_share"] = cpu_seconds / movie_seconds;
}
BENCHMARK(BM_fullscreen_15fps)->Arg(16)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
