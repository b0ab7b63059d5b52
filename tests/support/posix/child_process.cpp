// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Spawns a program with its own environment, folder and output files, then tracks it until its
// exit status is collected. The constructor does all the set-up and sets pid_ only if the spawn
// succeeds. After that running() is the one place that polls the child and records its end in
// reaped_; signal() and wait() both go through it. The destructor kills and collects a child that
// is still there, so neither a process nor a zombie outlives the object.
extern char** environ;

namespace {

// Leaves out inherited variables named in unset_env or set_env before appending set_env, so an
// override replaces the old entry instead of standing beside it. A name in both lists ends up set.
std::vector<std::string> child_environment(const child_options& options)
{
    std::vector<std::string> env;
    auto overridden = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (const std::string& u : options.unset_env)
            if (u == name)
                return true;
        for (const std::string& s : options.set_env)
            if (s.substr(0, s.find('=')) == name)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e))
            env.emplace_back(*e);
    env.insert(env.end(), options.set_env.begin(), options.set_env.end());
    // Programs run by tests open real windows, and the X11, GL and D-Bus libraries keep memory to
    // the end of the process, which the sanitizer build's leak check would fail; leaks of our
    // own code are found by the tests that run in-process on the headless driver.
    for (std::string& entry : env)
        if (entry.starts_with("ASAN_OPTIONS=") && entry.find("detect_leaks=0") == std::string::npos)
            entry += ":detect_leaks=0";
    return env;
}

// The result points into the given strings, which must stay alive and unchanged while it is used.
// The closing null is how the spawn call finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

child_process::child_process(const std::string& program, const std::vector<std::string>& args,
                             const child_options& options)
{
    // posix_spawnp wants writable char pointers, so these copies have to live until it returns.
    // args is the whole argv, the program's name included as its first entry.
    std::vector<std::string> arg_strings = args;
    std::vector<std::string> env_strings = child_environment(options);
    std::vector<char*> argv = pointers(arg_strings);
    std::vector<char*> envp = pointers(env_strings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so the folder changes before the
    // output files are opened.
    if (!options.working_dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());
    if (!options.output_file.empty()) {
        // Made absolute here in the parent, because the child would resolve a relative path
        // against working_dir.
        std::string path = std::filesystem::absolute(options.output_file).string();
        posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    if (!options.error_file.empty()) {
        std::string path = std::filesystem::absolute(options.error_file).string();
        posix_spawn_file_actions_addopen(&actions, 2, path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    } else if (!options.output_file.empty()) {
        // With only an output file given, stderr joins it. This has to follow the open of
        // descriptor 1, or it would copy the parent's stdout.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

child_process::~child_process()
{
    // A collected pid may already belong to another process, so it must not be signalled again.
    if (started() && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

bool child_process::running()
{
    if (!started() || reaped_)
        return false;
    // WNOHANG returns 0 while the child still runs, and its pid once it has ended and been
    // collected.
    pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_)
        reaped_ = true;
    return !reaped_;
}

bool child_process::signal(int number)
{
    return running() && kill(pid_, number) == 0;
}

// Polls every 5 ms. On a timeout it returns false, leaves exit_code alone and lets the child run
// on.
bool child_process::wait(int timeout_ms, int& exit_code)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reached without a status when the child never started.
    if (!reaped_)
        return false;
    // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL, 9, gives 137.
    exit_code = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    return true;
}

const char* null_device()
{
    return "/dev/null";
}
