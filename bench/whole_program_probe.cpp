// SPDX-License-Identifier: GPL-3.0-or-later
// The stopwatch of bench/whole_program.sh: starts a program on a virtual X server and tells how
// long it took until the screen showed something other than black.
//
//   whole_program_probe FRAMEBUFFER TIMEOUT_MS PROGRAM [ARGUMENTS...]
//
// FRAMEBUFFER is the screen file that Xvfb -fbdir keeps up to date (Xvfb_screen0, an XWD
// image). The program is started and the probe prints "PID SECONDS": the seconds from the
// start to the first frame with a pixel that is not black, or -1 when none came within the
// timeout. The top-left 64 x 64 pixels are left out: the script parks the X pointer there.
// Then it waits for the program to end. Exit code 0 once the program was started, 1 otherwise.
//
//   whole_program_probe --change FRAMEBUFFER TIMEOUT_MS PROGRAM [ARGUMENTS...]
//
// The same, but SECONDS run until the screen differs from what it showed when the program was
// started (say, xdotool moving the pointer): the time to the first new picture on the screen.
//
//   whole_program_probe --frames FRAMEBUFFER SECONDS
//
// counts the frames presented: every 4 ms for SECONDS it reads two rows of the screen file, at
// 60 % and at 90 % of its height (where the demo disc's movies show their frame number and their
// progress bar, scaled to any size), and prints how often per second they changed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int corner = 64;

uint32_t big_endian(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The whole screen file, as it is now.
bool read_file(const char* path, std::vector<uint8_t>& out)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && info.st_size > 100;
    if (ok) {
        out.resize(size_t(info.st_size));
        ok = pread(fd, out.data(), out.size(), 0) == ssize_t(out.size());
    }
    close(fd);
    return ok;
}

// Whether any pixel of the XWD image, away from the corner, has colour.
bool shows_something(const std::vector<uint8_t>& image)
{
    const uint32_t header = big_endian(image, 0);
    const uint32_t width = big_endian(image, 16), height = big_endian(image, 20);
    const uint32_t bits = big_endian(image, 44), line = big_endian(image, 48);
    const uint32_t colours = big_endian(image, 76);
    const bool little = big_endian(image, 28) == 0; // the pixels' byte order
    const uint32_t mask = big_endian(image, 56) | big_endian(image, 60) | big_endian(image, 64);
    const size_t start = size_t(header) + size_t(colours) * 12;
    if (bits != 32 || width == 0 || line < uint64_t(width) * 4 || start + size_t(line) * height > image.size())
        return false;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = image.data() + start + size_t(y) * line;
        for (uint32_t x = y < corner ? corner : 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            const uint32_t v = little ? (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                                      : (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
            if (v & mask)
                return true;
        }
    }
    return false;
}

// Where an XWD image's pixels start, its row length and its height; false for anything else.
bool pixel_layout(const std::vector<uint8_t>& image, size_t& start, size_t& line, uint32_t& height)
{
    if (image.size() < 100)
        return false;
    start = size_t(big_endian(image, 0)) + size_t(big_endian(image, 76)) * 12;
    line = big_endian(image, 48);
    height = big_endian(image, 20);
    return big_endian(image, 44) == 32 && line > 0 && height > 0;
}

uint64_t hash_rows(int fd, size_t start, size_t line, uint32_t height, std::vector<uint8_t>& row)
{
    uint64_t hash = 1469598103934665603ull;
    row.resize(line);
    for (const double at : {0.6, 0.9}) {
        const size_t y = size_t(at * height);
        if (pread(fd, row.data(), line, off_t(start + y * line)) != ssize_t(line))
            return 0;
        for (uint8_t b : row)
            hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

int count_frames(const char* framebuffer, double seconds)
{
    std::vector<uint8_t> header(8192);
    const int fd = open(framebuffer, O_RDONLY);
    if (fd < 0)
        return 1;
    header.resize(size_t(std::max<ssize_t>(pread(fd, header.data(), header.size(), 0), 0)));
    size_t start = 0, line = 0;
    uint32_t height = 0;
    if (!pixel_layout(header, start, line, height)) {
        close(fd);
        return 1;
    }
    std::vector<uint8_t> row;
    uint64_t last = hash_rows(fd, start, line, height, row);
    int changes = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto until = started + std::chrono::duration<double>(seconds);
    for (auto next = started; next < until; next += std::chrono::milliseconds(4)) {
        std::this_thread::sleep_until(next);
        const uint64_t now = hash_rows(fd, start, line, height, row);
        changes += now != last;
        last = now;
    }
    close(fd);
    std::printf("%.2f\n", changes / seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--frames")
        return count_frames(argv[2], std::atof(argv[3]));
    const bool change = argc > 1 && std::string(argv[1]) == "--change";
    if (change) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: whole_program_probe [--change] FRAMEBUFFER TIMEOUT_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const char* framebuffer = argv[1];
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[2]));
    std::vector<uint8_t> before;
    if (change && !read_file(argv[1], before)) {
        std::fprintf(stderr, "whole_program_probe: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
        std::fprintf(stderr, "whole_program_probe: cannot start %s\n", argv[3]);
        return 1;
    }
    std::vector<uint8_t> image;
    double seconds = -1;
    while (std::chrono::steady_clock::now() - started < timeout) {
        if (read_file(framebuffer, image) && (change ? image != before : shows_something(image))) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("%d %.3f\n", int(pid), seconds);
    std::fflush(stdout);
    // Stays the program's parent, so that it is gone as soon as it ends.
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}
