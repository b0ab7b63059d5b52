// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for a program on the disc (or a system command) in whole-program tests. It appends
// one line to the file that STAND_IN_LOG names:
//   ran <its own path> in <its working directory> as <argv[0]> <argv[1]> ...
// with both paths relative to STAND_IN_ROOT, then waits while "<its own path>.hold" exists (at
// most 5 seconds), writing "released <its own path>" once it may go on, and exits with the
// number in "<its own path>.exit" (0 when there is none).
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string relative(const std::string& path, const char* root)
{
    if (!root || !*root)
        return path;
    std::string base = std::filesystem::weakly_canonical(root).string();
    if (path == base)
        return ".";
    if (path.rfind(base + "/", 0) == 0)
        return path.substr(base.size() + 1);
    return path;
}

// One write, so that lines of programs running side by side stay whole.
void append_to_log(const std::string& line)
{
    const char* log = std::getenv("STAND_IN_LOG");
    if (!log)
        return;
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string cwd = std::filesystem::current_path().string();
    const char* root = std::getenv("STAND_IN_ROOT");
    std::string line = "ran " + relative(self, root) + " in " + relative(cwd, root) + " as";
    for (int i = 0; i < argc; ++i)
        line += std::string(" ") + argv[i];
    line += "\n";
    append_to_log(line);
    if (std::filesystem::exists(self + ".hold")) {
        for (int i = 0; i < 500 && std::filesystem::exists(self + ".hold"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        append_to_log("released " + relative(self, root) + "\n");
    }
    int code = 0;
    std::ifstream exit_file(self + ".exit");
    exit_file >> code;
    return code;
}
