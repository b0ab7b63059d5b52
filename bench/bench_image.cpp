// SPDX-License-Identifier: GPL-3.0-or-later
// Picture loading cost at 1024 x 768, as a texture pays it: the file decoded straight into
// memory the size of a surface, in the surface's format. Decoding a BMP into the display's
// formats is measured against memcpy of the file's bytes (target at most 2 for the 32-bit and
// 5-6-5 formats); decoding a JPEG against the JPEG library's own decode straight into 32-bit
// blue, green, red, unused pixels (target at most 1.5). The references are measured in the same
// run; the table after the benchmarks gives each ratio, its target and "ok" or "MISSED".
#include "bench/bench_ratio.h"
#include "gfx/tb_res_image.h"
#include "tests/support/test_images.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <optional>
#include <string>
#include <vector>

namespace {

const int width = 1024;
const int height = 768;

// Something like a photograph: smooth shading with fine texture, so the JPEG has real work to do.
std::string picture()
{
    std::string rgb(size_t(width) * height * 3, '\0');
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            int grain = int(noise >> 28) - 8;
            char* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            p[0] = char(std::clamp(int(128 + 100 * std::sin(x * 0.01) + grain), 0, 255));
            p[1] = char(std::clamp(int(128 + 100 * std::cos(y * 0.013 + x * 0.004)) + grain, 0, 255));
            p[2] = char(std::clamp(int((x + y) * 255 / (width + height)) + grain, 0, 255));
        }
    return rgb;
}

std::string bmp_file()
{
    test_images::bmp_layout layout;
    layout.width = width;
    layout.height = height;
    return test_images::make_bmp(layout, picture());
}

std::string jpeg_file()
{
    return test_images::encode_jpeg(picture(), width, height, 3, 85);
}

// Surface-sized memory that the decoders write into, rows without padding.
struct surface_memory {
    std::vector<uint8_t> bytes;
    uint32_t format;
    explicit surface_memory(uint32_t f) : bytes(size_t(width) * height * tb_res_image::bytes_per_pixel(f), 1), format(f)
    {
    }
    std::optional<tb_pixel_target> target(int32_t w, int32_t) const
    {
        return tb_pixel_target{const_cast<uint8_t*>(bytes.data()),
                               ptrdiff_t(w) * ptrdiff_t(tb_res_image::bytes_per_pixel(format)), format};
    }
};

void decode_into(benchmark::State& state, const std::string& file, uint32_t type, uint32_t format)
{
    const surface_memory memory(format);
    for (auto _ : state) {
        const auto result =
            tb_res_image::decode_into(file, type, [&](int32_t w, int32_t h) { return memory.target(w, h); });
        if (result != tb_res_image::decode_result::done)
            state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(memory.bytes.data());
        benchmark::ClobberMemory();
    }
}

const std::string& bmp()
{
    static const std::string file = bmp_file();
    return file;
}

const std::string& jpeg()
{
    static const std::string file = jpeg_file();
    return file;
}

void BM_memcpy_bmp(benchmark::State& state)
{
    std::vector<char> target(bmp().size());
    for (auto _ : state) {
        std::memcpy(target.data(), bmp().data(), bmp().size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bmp().size()));
}
BENCHMARK(BM_memcpy_bmp)->Unit(benchmark::kMicrosecond);

void BM_bmp_decode_bgra(benchmark::State& state)
{
    decode_into(state, bmp(), tb_image_bmp, tb_format_bgra);
}
BENCHMARK(BM_bmp_decode_bgra)->Unit(benchmark::kMicrosecond);

void BM_bmp_decode_565(benchmark::State& state)
{
    decode_into(state, bmp(), tb_image_bmp, tb_format_565);
}
BENCHMARK(BM_bmp_decode_565)->Unit(benchmark::kMicrosecond);

void BM_bmp_decode_555(benchmark::State& state)
{
    decode_into(state, bmp(), tb_image_bmp, tb_format_555);
}
BENCHMARK(BM_bmp_decode_555)->Unit(benchmark::kMicrosecond);

void BM_bmp_decode_bgr(benchmark::State& state)
{
    decode_into(state, bmp(), tb_image_bmp, tb_format_bgr);
}
BENCHMARK(BM_bmp_decode_bgr)->Unit(benchmark::kMicrosecond);

// The library's decode of the whole picture into 32-bit pixels, all rows offered at once.
void BM_jpeg_library_bgrx(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    std::vector<JSAMPROW> rows(height);
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = &pixels[size_t(y) * width * 4];
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg().data()), jpeg().size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, &rows[cinfo.output_scanline], cinfo.output_height - cinfo.output_scanline);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_jpeg_library_bgrx)->Unit(benchmark::kMicrosecond);

void BM_jpeg_decode_bgra(benchmark::State& state)
{
    decode_into(state, jpeg(), tb_image_jpeg, tb_format_bgra);
}
BENCHMARK(BM_jpeg_decode_bgra)->Unit(benchmark::kMicrosecond);

void BM_jpeg_decode_565(benchmark::State& state)
{
    decode_into(state, jpeg(), tb_image_jpeg, tb_format_565);
}
BENCHMARK(BM_jpeg_decode_565)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return run_with_ratios(argc, argv,
                           {{"BM_bmp_decode_bgra", "BM_memcpy_bmp", 2.0},
                            {"BM_bmp_decode_565", "BM_memcpy_bmp", 2.0},
                            {"BM_jpeg_decode_bgra", "BM_jpeg_library_bgrx", 1.5},
                            {"BM_jpeg_decode_565", "BM_jpeg_library_bgrx", 1.5}});
}
