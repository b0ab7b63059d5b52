// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the demo disc from a disc image against reading it from its directory copy, measured
// in the same run with the page cache warm: each iteration registers the player's sources for
// 1024 x 768, English and the large movies (as the player does at start) and reads every name
// they serve whole through the file registry: pictures, config.ini files, sounds, movies and
// the entries of the .pak archives. Target: the image at most 1.2 x the directory copy, for an
// ISO 9660 image with Rock Ridge and Joliet names and for a .bin/.cue with 2352-byte sectors.
// The same for every file of the disc read as bytes through the disk layer, which leaves out the
// archives' inflation and so shows the image's own reading: the raw image's 2048 data bytes of
// each 2352-byte sector are read from the file and then copied out of the sector, two copies
// where the directory copy and the .iso need one.
//
// Playing the disc's largest movie through the movie stream, every frame decoded and written into
// a 16-bit surface, from each image against the directory copy (CPU time of the whole process,
// the decoding thread included; target at most 1.05 x). And the same movie's packets read and
// decoded through the disk layer against the codec library opening the file by its path, both
// from the directory copy: the cost of reading every movie through the disk layer (target 1.05).
//
// The disc is written by brimdisc-demodisc into a temporary directory, the image by xorriso.
#include "bench/bench_ratio.h"
#include "core/tb_result_codes.h"
#include "platform/files/tb_disk.h"
#include "platform/movie/tb_movie_stream.h"
#include "platform/testing/tb_reference_decoding.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_images.h"
#include "tests/support/disc_view.h"
#include "tests/support/movie_memory_target.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::string disc_root, iso_image, cue_image;

// The player's sources for 1024 x 768, English and the large movies on a disc root.
disc_view view_of(const std::string& root)
{
    return disc_view(root, "res_1024x768", "lang_english", "res_large");
}

const std::set<std::string>& served_names()
{
    static const std::set<std::string> names = view_of(disc_root).names();
    return names;
}

void read_every_file(benchmark::State& state, const std::string& root)
{
    uint64_t bytes = 0;
    for (auto _ : state) {
        disc_view view = view_of(root);
        for (const std::string& name : served_names()) {
            std::string out;
            if (!view.files.open(name)->Read(out, 0, -1)) {
                state.SkipWithError(("cannot read " + name).c_str());
                return;
            }
            bytes += out.size();
        }
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_read_disc_directory(benchmark::State& state)
{
    read_every_file(state, disc_root);
}
BENCHMARK(BM_read_disc_directory)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_read_disc_iso_image(benchmark::State& state)
{
    read_every_file(state, iso_image);
}
BENCHMARK(BM_read_disc_iso_image)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_read_disc_raw_image(benchmark::State& state)
{
    read_every_file(state, cue_image);
}
BENCHMARK(BM_read_disc_raw_image)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Every file of the disc as bytes through the disk layer, no archive opened or inflated: the
// cost of the image's own reading alone.
void read_every_file_raw(benchmark::State& state, const std::string& root)
{
    static std::vector<std::string> names;
    if (names.empty() && !tb_disk::list_files(disc_root, names)) {
        state.SkipWithError("cannot list the disc");
        return;
    }
    uint64_t bytes = 0;
    std::string out;
    for (auto _ : state)
        for (const std::string& name : names) {
            tb_disk_file file(root + "/" + name);
            uint64_t size = 0;
            out.resize(file.size(size) ? size_t(size) : 0);
            if (!file.read_at(0, out.size(), out.data())) {
                state.SkipWithError(("cannot read " + name).c_str());
                return;
            }
            bytes += out.size();
        }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_bytes_directory(benchmark::State& state)
{
    read_every_file_raw(state, disc_root);
}
BENCHMARK(BM_bytes_directory)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_bytes_iso_image(benchmark::State& state)
{
    read_every_file_raw(state, iso_image);
}
BENCHMARK(BM_bytes_iso_image)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_bytes_raw_image(benchmark::State& state)
{
    read_every_file_raw(state, cue_image);
}
BENCHMARK(BM_bytes_raw_image)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The largest .avi of the disc, relative to its root.
const std::string& largest_movie()
{
    static const std::string name = [] {
        std::vector<std::string> names;
        std::string best;
        uint64_t best_size = 0;
        tb_disk::list_files(disc_root, names);
        for (const std::string& n : names) {
            std::string lower = n;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            uint64_t size = 0;
            if (lower.size() > 4 && lower.ends_with(".avi") && tb_disk_file(disc_root + "/" + n).size(size) &&
                size > best_size) {
                best = n;
                best_size = size;
            }
        }
        return best;
    }();
    return name;
}

// Opens the movie and plays it to the end on the streams' test clock; the frames shown.
int64_t play_movie(const std::string& path, tb_movie_test_clock& clock, bool& ok)
{
    tb_movie_stream stream(&clock);
    int32_t w = 0, h = 0;
    ok = stream.open(path, nullptr) == S_OK && stream.video_format(w, h) == S_OK;
    if (!ok)
        return 0;
    movie_memory_target target = movie_memory_target::rgb565(w, h);
    uint32_t result = S_OK;
    auto sample = stream.create_sample(target, result);
    ok = sample != nullptr;
    int64_t frames = 0;
    stream.seek(0);
    stream.set_running(true);
    while (ok && sample->update(0) == S_OK)
        ++frames;
    return frames;
}

void play_from(benchmark::State& state, const std::string& root)
{
    tb_movie_test_clock clock;
    int64_t frames = 0;
    for (auto _ : state) {
        bool ok = false;
        frames += play_movie(root + "/" + largest_movie(), clock, ok);
        if (!ok) {
            state.SkipWithError(("cannot play " + largest_movie()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(frames);
}

void BM_movie_frames_directory(benchmark::State& state)
{
    play_from(state, disc_root);
}
BENCHMARK(BM_movie_frames_directory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);

void BM_movie_frames_iso_image(benchmark::State& state)
{
    play_from(state, iso_image);
}
BENCHMARK(BM_movie_frames_iso_image)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);

void BM_movie_frames_raw_image(benchmark::State& state)
{
    play_from(state, cue_image);
}
BENCHMARK(BM_movie_frames_raw_image)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);

void decode_from_directory(benchmark::State& state, bool through_disk)
{
    int64_t frames = 0;
    for (auto _ : state) {
        const int64_t decoded = tb_reference_decode_movie(disc_root + "/" + largest_movie(), through_disk);
        if (decoded == 0) {
            state.SkipWithError(("cannot decode " + largest_movie()).c_str());
            break;
        }
        frames += decoded;
    }
    state.SetItemsProcessed(frames);
}

void BM_decode_by_path(benchmark::State& state)
{
    decode_from_directory(state, false);
}
BENCHMARK(BM_decode_by_path)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_decode_through_disk_layer(benchmark::State& state)
{
    decode_from_directory(state, true);
}
BENCHMARK(BM_decode_through_disk_layer)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    const temp_dir dir;
    disc_root = dir.file("disc");
    cue_image = dir.file("brimdisc.cue");
    std::string output;
    if (run_and_capture({test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc", disc_root}, {}, output,
                        600000) != 0 ||
        !write_image(disc_root, image_kind::rock_ridge_joliet, dir.file("brimdisc"), iso_image) ||
        !write_raw_image(iso_image, dir.file("brimdisc.bin"), cue_image)) {
        std::fprintf(stderr, "bench_disc_image: could not write the demo disc and its images in %s\n",
                     dir.path().c_str());
        return 1;
    }
    std::printf("%zu names, read whole each iteration; movie %s\n", served_names().size(), largest_movie().c_str());
    const int status = run_with_ratios(argc, argv,
                                       {{"BM_read_disc_iso_image", "BM_read_disc_directory", 1.2},
                                        {"BM_read_disc_raw_image", "BM_read_disc_directory", 1.2},
                                        {"BM_bytes_iso_image", "BM_bytes_directory", 1.2},
                                        {"BM_bytes_raw_image", "BM_bytes_directory", 1.2},
                                        {"BM_movie_frames_iso_image", "BM_movie_frames_directory", 1.05},
                                        {"BM_movie_frames_raw_image", "BM_movie_frames_directory", 1.05},
                                        {"BM_decode_through_disk_layer", "BM_decode_by_path", 1.05}});
    return status;
}
