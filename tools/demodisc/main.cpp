// SPDX-License-Identifier: GPL-3.0-or-later
// brimdisc-demodisc: writes the demo disc, a complete disc of labelled pictures, sounds, movies
// and layouts for every screen of the player, into a directory.
//
//   brimdisc-demodisc DIRECTORY
#include "core/tb_command_line.h"
#include "tools/demodisc/demo_font_file.h"
#include "tools/demodisc/demo_generator.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

// Reads the target directory from the command line, finds the font, generates the disc and then
// reports its size. The font comes first because the generator needs its path.
const tb_program_usage usage = {
    "brimdisc-demodisc", "DIRECTORY | --help | --version",
    "Writes the demo disc into DIRECTORY: every picture, sound, movie and config.ini the player's\n"
    "screens read, in both resolutions and movie sizes, with a language-neutral, an English and a\n"
    "German data set, part loose and part in numbered .pak archives. Set it up for the player\n"
    "with: brimdisc-tool setup DIRECTORY\n"
    "\n"
    "Exit codes: 0 written, 1 it could not be written, 2 for a wrong command line.\n",
    "DIRECTORY"};

} // namespace

int main(int argc, char** argv)
{
    int exit_code = 0;
    std::string directory;
    // False also when there is nothing left to do; exit_code then holds what to return.
    if (!tb_read_command_line(argc, argv, usage, directory, exit_code))
        return exit_code;
    const auto start = std::chrono::steady_clock::now();
    std::string error, font;
    // A failed font search skips the generator, so error holds the message of the step that
    // failed.
    if (!demo_find_font_file(font, error) || !demo_generate(directory, font, error)) {
        std::fprintf(stderr, "brimdisc-demodisc: %s\n", error.c_str());
        return 1;
    }
    // Counted from the directory itself, so files that were already there are included.
    uintmax_t files = 0, bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file()) {
            ++files;
            bytes += entry.file_size();
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // %ju matches uintmax_t. A megabyte is a million bytes here: 2500000 bytes print as 2.5 MB.
    std::printf("demo disc in %s: %ju files, %.1f MB, %.1f s\n", directory.c_str(), files, double(bytes) / 1e6,
                seconds);
    return 0;
}
