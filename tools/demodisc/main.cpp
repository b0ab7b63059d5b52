// brimdisc-demodisc: writes the demo disc, a complete disc of labelled pictures, sounds, movies
// and layouts for every screen of the player, into a directory.
//
//   brimdisc-demodisc DIRECTORY
#include "demo_generator.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#ifndef DEMODISC_FONT
#define DEMODISC_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n  writes the demo disc into DIRECTORY\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!demo_generate(argv[1], DEMODISC_FONT, error)) {
        std::fprintf(stderr, "brimdisc-demodisc: %s\n", error.c_str());
        return 1;
    }
    uintmax_t files = 0, bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1]))
        if (entry.is_regular_file()) {
            ++files;
            bytes += entry.file_size();
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("demo disc in %s: %ju files, %.1f MB, %.1f s\n", argv[1], files, double(bytes) / 1e6, seconds);
    return 0;
}
