// SPDX-License-Identifier: GPL-3.0-or-later
// verify's speed on the demo disc image: its wall-clock time on one processor and on four
// (taskset), page cache warm, against decoding every movie of the disc alone with the codec
// library's own decoder on this thread, measured in the same run. The fastest of a few runs
// counts for each.
#include "platform/testing/tb_reference_decoding.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each measurement is repeated this many times and the minimum kept, since other load on the
// machine can only lengthen a run.
constexpr int runs = 3;

// Returns the shortest wall-clock time of the runs in seconds, or -1 at the first call that
// reports failure, without trying the rest.
double fastest(const std::function<bool()>& once)
{
    // Larger than a run can take, so the first measurement replaces it.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!once())
            return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The tool runs as a child under taskset, so "0" confines it to one processor and "0-3" to four.
// The measured time therefore includes starting the process. Only exit code 0 counts as success.
bool verify_on(const std::string& processors, const std::string& image, const temp_dir& dir)
{
    std::string output;
    child_options options;
    // Points the option store into the temporary directory, so the result does not depend on the
    // user's own store.
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("no-store.reg")};
    return run_and_capture(
               {"taskset", "-c", processors, test_paths::binary_dir() + "/tools/brimdisc-tool", "verify", image},
               options, output, 600000) == 0;
}

// Decodes one movie after another on the calling thread and stops at the first whose result is
// zero or less. An empty list succeeds.
bool decode_movies(const std::vector<std::string>& movies)
{
    for (const std::string& movie : movies)
        if (tb_reference_decode_movie(movie, false) <= 0)
            return false;
    return true;
}

void line(const char* what, double value, const char* target, bool ok)
{
    std::printf("%-58s %8.2f  target %-12s %s\n", what, value, target, ok ? "ok" : "MISSED");
}

} // namespace

// A missed target changes only the printed word; exit code 1 is kept for a disc, image or warming
// run that failed.
int main()
{
    temp_dir dir;
    std::string output, image;
    const std::string disc = dir.file("disc");
    if (run_and_capture({test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc", disc}, {}, output, 600000) !=
            0 ||
        !write_image(disc, image_kind::rock_ridge_joliet, dir.file("demo"), image)) {
        std::fprintf(stderr, "the demo disc image cannot be written\n");
        return 1;
    }
    std::vector<std::string> movies;
    for (const auto& entry : fs::recursive_directory_iterator(disc))
        if (entry.is_regular_file() && entry.path().extension() == ".avi")
            movies.push_back(entry.path().string());
    // Directory iteration has no specified order; sorting makes the decoding order the same in
    // every run.
    std::sort(movies.begin(), movies.end());

    // Once to warm the page cache.
    if (!verify_on("0-3", image, dir) || !decode_movies(movies)) {
        std::fprintf(stderr, "verify or the reference decoding failed on the demo disc\n");
        return 1;
    }
    const double one = fastest([&] { return verify_on("0", image, dir); });
    const double four = fastest([&] { return verify_on("0-3", image, dir); });
    const double reference = fastest([&] { return decode_movies(movies); });
    std::printf("verify on one processor %.3f s, on four %.3f s; %zu movies decoded alone %.3f s\n", one, four,
                movies.size(), reference);
    // With 6 s on one processor and 1.5 s on four this prints 4.00 and ok.
    line("verify: speed-up on four processors over one", one / four, "at least 3", one / four >= 3.0);
    line("verify on one processor / decoding every movie alone", one / reference, "at most 1.3",
         one / reference <= 1.3);
    return 0;
}
