// Picture loading cost at 1024 x 768. Decoding a BMP and converting it to the display's formats is
// measured against memcpy of the file's bytes (counter x_memcpy, target at most 2 for the 32-bit
// and 5-6-5 formats); decoding a JPEG and converting it against the JPEG library's own decode
// straight into 32-bit blue, green, red, unused pixels (counter x_library, target at most 1.5).
// Each reference is measured inside the same benchmark, just before it.
#include "tb_res_image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <jpeglib.h>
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
    std::string rgb = picture();
    std::string file(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = char(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(54 + rgb.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const char* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            file += {p[2], p[1], p[0]};
        }
    return file;
}

std::string jpeg_file()
{
    std::string rgb = picture();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string file(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return file;
}

// Processor time is measured, not wall time, so that other work on the machine does not count.
double cpu_seconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Mean processor seconds of one call, over at least a fifth of a second of calls.
template <class F> double seconds_per_call(F&& call)
{
    call(); // warm the caches and the allocator
    int calls = 0;
    double start = cpu_seconds(), spent = 0;
    do {
        call();
        ++calls;
        spent = cpu_seconds() - start;
    } while (spent < 0.2);
    return spent / calls;
}

// Runs the measured loop and reports its time per iteration over the reference's.
template <class F> void measure(benchmark::State& state, double reference, const char* counter, F&& work)
{
    double start = cpu_seconds();
    int64_t runs = 0;
    for (auto _ : state) {
        work();
        ++runs;
    }
    state.counters[counter] = (cpu_seconds() - start) / double(runs) / reference;
}

double memcpy_seconds(const std::string& bytes)
{
    std::vector<char> target(bytes.size());
    return seconds_per_call([&] {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    });
}

void BM_bmp_decode_convert(benchmark::State& state)
{
    static const std::string file = bmp_file();
    uint32_t format = uint32_t(state.range(0));
    double reference = memcpy_seconds(file);
    measure(state, reference, "x_memcpy", [&] {
        tb_res_image image(file, tb_image_bmp);
        std::unique_ptr<tb_res_image> out = image.convert(format);
        benchmark::DoNotOptimize(out->pixels.data());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_bmp_decode_convert)
    ->ArgName("format")
    ->Arg(tb_format_bgra)
    ->Arg(tb_format_565)
    ->Arg(tb_format_555)
    ->Arg(tb_format_bgr)
    ->Unit(benchmark::kMicrosecond);

// The library's decode of the whole picture into 32-bit pixels, all rows offered at once.
void library_decode_bgrx(const std::string& file, std::vector<uint8_t>& pixels, std::vector<JSAMPROW>& rows)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, &rows[cinfo.output_scanline], cinfo.output_height - cinfo.output_scanline);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
}

void BM_jpeg_decode_convert(benchmark::State& state)
{
    static const std::string file = jpeg_file();
    uint32_t format = uint32_t(state.range(0));
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    std::vector<JSAMPROW> rows(height);
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = &pixels[size_t(y) * width * 4];
    double reference = seconds_per_call([&] { library_decode_bgrx(file, pixels, rows); });
    measure(state, reference, "x_library", [&] {
        tb_res_image image(file, tb_image_jpeg);
        std::unique_ptr<tb_res_image> out = image.convert(format);
        benchmark::DoNotOptimize(out->pixels.data());
    });
}
BENCHMARK(BM_jpeg_decode_convert)
    ->ArgName("format")
    ->Arg(tb_format_bgra)
    ->Arg(tb_format_565)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
