// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/demo_disc_fixture.h"

#include "tests/support/test_paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

int run_program(const std::vector<std::string>& args, const std::string& env)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    if (!env.empty())
        envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int generate_disc(const std::string& directory)
{
    return run_program({test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc", directory});
}

namespace {

// What the generator program is: a disc written by another build of it is written again.
std::string stamp_of(const std::string& program)
{
    struct stat st {};
    if (stat(program.c_str(), &st) != 0)
        return "";
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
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
    const int lock = open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        return "";
    const std::string stamp = stamp_of(test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc");
    std::string root = dir + "/disc";
    if (stamp.empty() || read_text(dir + "/stamp") != stamp) {
        std::filesystem::remove(dir + "/stamp");
        if (generate_disc(root) == 0)
            std::ofstream(dir + "/stamp", std::ios::binary) << stamp;
        else
            root.clear();
    }
    close(lock);
    return root;
}

} // namespace

const std::string& shared_disc()
{
    static const std::string root = generate_shared();
    return root;
}

rgb pixel(const tb_res_image& image, int x, int y)
{
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

std::ostream& operator<<(std::ostream& out, const rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
