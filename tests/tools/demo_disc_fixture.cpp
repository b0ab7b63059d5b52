// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/demo_disc_fixture.h"

#include "tests/support/child_process.h"
#include "tests/support/file_lock.h"
#include "tests/support/test_paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

int run_program(const std::vector<std::string>& args, const std::string& env)
{
    child_options options;
    if (!env.empty())
        options.set_env = {env};
    child_process child(args[0], args, options);
    int exit_code = -1;
    // The generator writes a whole disc; it is given a bound, not a wait without end.
    if (!child.started() || !child.wait(300000, exit_code) || exit_code > 127)
        return -1;
    return exit_code;
}

int generate_disc(const std::string& directory)
{
    return run_program({test_paths::program("tools/demodisc/brimdisc-demodisc"), directory});
}

namespace {

// What the generator program is: a disc written by another build of it is written again.
std::string stamp_of(const std::string& program)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(program, error);
    if (error)
        return "";
    const auto written = std::filesystem::last_write_time(program, error);
    if (error)
        return "";
    return std::to_string(size) + " " + std::to_string(written.time_since_epoch().count());
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ctest runs every test in a process of its own, several at once; the disc is written once per
// build of the generator, under a lock, and kept in the build tree.
std::string generate_shared()
{
    const std::string dir = test_paths::binary_dir() + "/tests/demodisc";
    std::filesystem::create_directories(dir);
    const file_lock lock(dir + "/lock");
    if (!lock.is_valid())
        return "";
    const std::string stamp = stamp_of(test_paths::program("tools/demodisc/brimdisc-demodisc"));
    std::string root = dir + "/disc";
    if (stamp.empty() || read_text(dir + "/stamp") != stamp) {
        std::filesystem::remove(dir + "/stamp");
        if (generate_disc(root) == 0)
            std::ofstream(dir + "/stamp", std::ios::binary) << stamp;
        else
            root.clear();
    }
    return root;
}

} // namespace

const std::string& shared_disc()
{
    // Runs once per process, and a failure is remembered as well: later calls get the same empty
    // string.
    static const std::string root = generate_shared();
    return root;
}

// Three bytes per pixel, rows without padding: in an image 5 wide, (2, 1) starts at byte (5 + 2) *
// 3 = 21. The caller keeps x and y inside the image.
rgb pixel(const tb_res_image& image, int x, int y)
{
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

std::ostream& operator<<(std::ostream& out, const rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
