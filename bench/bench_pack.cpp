// SPDX-License-Identifier: GPL-3.0-or-later
// The pack source against physical references measured in the same run: an indexed lookup
// against a 4 KB read from the page cache and against the zip reader's own search through the
// central directory, and a whole-entry read of a deflated 1024 x 768 bitmap against zlib's own
// inflate and CRC-32 of the same bytes.
#include "bench/bench_ratio.h"
#include "files/tb_fileloader_pack.h"
#include "files/tb_pack_archive.h"
#include "files/tb_pack_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

#include <cstdlib>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <random>
#include <unistd.h>
#include <zlib.h>

namespace {
// Sizes both the archive of many small files and the lookup order in next_name, whose values index
// the fixture's names, so the two must stay equal.
constexpr int entry_count = 5000;

// Spreads the names over 50 directories while the full number keeps each one unique: 123 gives
// gfx/screen23/picture_123.bmp.
std::string entry_name(int i)
{
    return "gfx/screen" + std::to_string(i % 50) + "/picture_" + std::to_string(i) + ".bmp";
}

// A 24-bit bitmap like the disc's pictures: smooth colour fields with some detail, drawn in the
// file's order (rows bottom up, blue first).
std::string bitmap_1024x768()
{
    const uint32_t width = 1024, height = 768;
    std::string rgb(size_t(width) * height * 3, '\0');
    // A fixed seed gives the same pixels, and so the same data to compress, in every run.
    std::mt19937 noise(1);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Row 0 of the picture goes to the last row of the buffer, row 767 to the first.
            char* p = &rgb[(size_t(height - 1 - y) * width + x) * 3];
            // Cells of 64 x 48 pixels; those whose column and row numbers add up to a multiple of
            // 5 get noise, so diagonal bands compress less well than the rest.
            bool detail = (x / 64 + y / 48) % 5 == 0;
            // The gradient reaches 255 at the right edge, so added noise can wrap round: 255 + 15
            // is stored as 14.
            p[2] = char(x / 4 + (detail ? noise() % 16 : 0));
            p[1] = char(y / 3);
            p[0] = char((x + y) / 8);
        }
    test_images::bmp_layout layout;
    layout.width = int32_t(width);
    layout.height = int32_t(height);
    return test_images::make_bmp(layout, rgb);
}

struct fixture {
    temp_dir dir;
    std::string many_base, bitmap_base, page_file, bitmap;
    std::string deflated; // the bitmap's raw deflate stream as the archive holds it
    std::vector<std::string> names;

    fixture()
    {
        many_base = dir.file("many");
        bitmap_base = dir.file("bitmap");
        page_file = dir.file("page.bin");
        std::vector<tb_pack_file> files;
        for (int i = 0; i < entry_count; ++i) {
            names.push_back(entry_name(i));
            // Small contents are enough here, as the benchmarks on this archive look entries up
            // and never read them.
            files.push_back({names.back(), std::string(64, char('a' + i % 26))});
        }
        if (!tb_write_pack(tb_fileloader_pack::archive_name(many_base, 0), files))
            std::abort();
        bitmap = bitmap_1024x768();
        if (!tb_write_pack(tb_fileloader_pack::archive_name(bitmap_base, 0), {{"gfx/back.bmp", bitmap}}))
            std::abort();
        // 1 MiB is 256 pages of 4096 bytes, the range BM_pread_4k cycles through.
        dir.write("page.bin", std::string(1 << 20, 'p'));
        // Must come after the bitmap's archive is written, since it reads the stream back from
        // there.
        deflated = raw_deflate_stream();
    }

    std::string raw_deflate_stream() const
    {
        unzFile zip = unzOpen64(tb_fileloader_pack::archive_name(bitmap_base, 0).c_str());
        std::string raw;
        int method = 0, level = 0;
        unz_file_info64 info{};
        // The last argument, 1, opens the entry raw, so reads return the compressed bytes without
        // inflating them; hence the buffer below takes the compressed size.
        if (!zip || unzGoToFirstFile(zip) != UNZ_OK ||
            unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
            std::abort();
        raw.resize(info.compressed_size);
        if (unzReadCurrentFile(zip, raw.data(), unsigned(raw.size())) != int(raw.size()))
            std::abort();
        unzCloseCurrentFile(zip);
        unzClose(zip);
        return raw;
    }
};

// Built on the first call. Each benchmark calls this before its timed loop, so writing the
// archives is not measured.
fixture& data()
{
    static fixture f;
    return f;
}

// Names picked evenly over the archive, so a search through the directory walks half of it on
// average, as lookups of a real disc do.
const std::string& next_name(size_t& i)
{
    // A shuffled permutation: 5000 successive calls ask for each name once, then the order
    // repeats. The fixed seed gives the lookup benchmarks the same sequence, each from its own
    // counter.
    static const std::vector<size_t> order = [] {
        std::vector<size_t> o(entry_count);
        for (size_t k = 0; k < o.size(); ++k)
            o[k] = k;
        std::shuffle(o.begin(), o.end(), std::mt19937(7));
        return o;
    }();
    const std::string& name = data().names[order[i % order.size()]];
    ++i;
    return name;
}

void BM_pread_4k(benchmark::State& state)
{
    int fd = open(data().page_file.c_str(), O_RDONLY);
    char buffer[4096];
    size_t i = 0;
    for (auto _ : state) {
        // Offsets run from 0 to 255 x 4096 and wrap, so each read lies wholly inside the file.
        benchmark::DoNotOptimize(pread(fd, buffer, sizeof buffer, off_t((i++ % 256) * 4096)));
        benchmark::ClobberMemory();
    }
    close(fd);
}
BENCHMARK(BM_pread_4k)->Repetitions(5);

void BM_pack_lookup(benchmark::State& state)
{
    tb_fileloader_pack pack(data().many_base);
    size_t i = 0;
    uint32_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pack.get_size(next_name(i), size));
}
BENCHMARK(BM_pack_lookup)->Repetitions(5);

void BM_pack_lookup_and_go_to(benchmark::State& state)
{
    tb_pack_archive archive(tb_fileloader_pack::archive_name(data().many_base, 0));
    size_t i = 0;
    for (auto _ : state) {
        const tb_pack_archive::entry* e = archive.find(next_name(i));
        // An entry that is not found yields false without calling select.
        benchmark::DoNotOptimize(e && archive.select(*e));
    }
}
BENCHMARK(BM_pack_lookup_and_go_to)->Repetitions(5);

void BM_reader_own_search(benchmark::State& state)
{
    unzFile zip = unzOpen64(tb_fileloader_pack::archive_name(data().many_base, 0).c_str());
    size_t i = 0;
    // The 2 asks minizip for a comparison that ignores case; the search steps through the
    // directory entry by entry.
    for (auto _ : state)
        benchmark::DoNotOptimize(unzLocateFile(zip, next_name(i).c_str(), 2));
    unzClose(zip);
}
BENCHMARK(BM_reader_own_search)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_inflate_crc(benchmark::State& state)
{
    const std::string& raw = data().deflated;
    std::string out(data().bitmap.size(), '\0');
    for (auto _ : state) {
        // A new stream for each pass, so setting up and freeing zlib's state counts in the
        // reference time.
        z_stream z{};
        // Negative window bits mean raw deflate with no zlib header or checksum, the form in which
        // a zip entry is stored.
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        // The output buffer has the bitmap's exact size, so one call can finish; any result but
        // Z_STREAM_END means the stream did not end there.
        int result = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data()), uInt(out.size()));
        if (result != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(crc);
    }
}
BENCHMARK(BM_inflate_crc)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_pack_read_bitmap(benchmark::State& state)
{
    tb_fileloader_pack pack(data().bitmap_base);
    std::string out;
    for (auto _ : state) {
        // The largest length asks for everything from offset 0; the size check makes sure that the
        // whole bitmap came back.
        if (!pack.read_range("gfx/back.bmp", 0, UINT32_MAX, out) || out.size() != data().bitmap.size())
            state.SkipWithError("pack read failed");
        benchmark::DoNotOptimize(out.data());
    }
    // How far the bitmap was compressed, not the time ratio printed at the end.
    state.counters["ratio"] = double(data().bitmap.size()) / double(data().deflated.size());
}
BENCHMARK(BM_pack_read_bitmap)->Unit(benchmark::kMillisecond)->Repetitions(5);
} // namespace

int main(int argc, char** argv)
{
    // Names must match the benchmark functions, as a pair with no measured time for either side is
    // skipped. Without the flag the target is a ceiling: if the inflate takes 10 ms, the pack read
    // may take 11 ms. With true it is a floor: the reader's search must take at least 1000 times
    // as long. A missed target is only printed and leaves the exit status at 0.
    return run_with_ratios(argc, argv,
                           {{"BM_pack_lookup", "BM_pread_4k", 4.0},
                            {"BM_pack_lookup_and_go_to", "BM_pread_4k", 4.0},
                            {"BM_reader_own_search", "BM_pread_4k", 1000, true},
                            {"BM_reader_own_search", "BM_pack_lookup_and_go_to", 1000, true},
                            {"BM_pack_read_bitmap", "BM_inflate_crc", 1.1}});
}
