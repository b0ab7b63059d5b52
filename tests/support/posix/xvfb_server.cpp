// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/xvfb_server.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts Xvfb on one display number; it writes the number to the pipe once it accepts
// connections and ends at once when the number is taken. It never resets when its last client
// leaves: a program connecting just then would be refused.
pid_t start_on(int number, int width, int height, std::string& display)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> args = {"Xvfb",
                                     ":" + std::to_string(number),
                                     "-displayfd",
                                     "3",
                                     "-screen",
                                     "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten",
                                     "tcp",
                                     "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);

    std::string written;
    pollfd p{fds[0], POLLIN, 0};
    while (pid > 0 && poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        written += c;
    }
    close(fds[0]);
    if (pid > 0 && written != std::to_string(number)) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        return -1;
    }
    display = ":" + written;
    return pid;
}

} // namespace

xvfb_server::xvfb_server(int width, int height)
{
    // Numbers well above the ones people start by hand, picked at random so that tests running
    // side by side rarely try the same one.
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> numbers(200, 2000);
    for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt)
        pid_ = start_on(numbers(pick), width, height, display_);
    if (pid_ <= 0)
        display_.clear();
}

xvfb_server::~xvfb_server()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}
