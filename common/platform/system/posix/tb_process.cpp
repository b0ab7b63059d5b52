// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_process.h"

#include "core/tb_name_fold.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Finds programs by name and starts them through posix_spawn. Both starters go through spawn,
// which resolves the name with tb_find_program and makes the path absolute; tb_run_process then
// waits for the child and turns its status into an exit code, while tb_start_process returns once
// the child is spawned. Names may carry backslashes and an .exe ending that the file on disk
// lacks.
extern char** environ;

namespace {

std::string with_slashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool is_executable_file(const std::string& path)
{
    struct stat info {};
    // Directories usually pass the X_OK test too, so only regular files count.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool ends_with_exe(const std::string& name)
{
    // The length is tested first: for a shorter name size() - 4 would wrap around and substr would
    // throw.
    return name.size() >= 4 && tb_same_folded(std::string_view(name).substr(name.size() - 4), ".exe");
}

// The child changes into working_dir before it runs the program, so the program's path must
// not depend on where we are.
std::string absolute(const std::string& path)
{
    // An empty path stays empty, so callers can still tell that a lookup found nothing.
    if (path.empty() || path[0] == '/')
        return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return path;
    return std::string(buffer) + "/" + path;
}

bool spawn(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir, pid_t& pid)
{
    std::string path = absolute(tb_find_program(program, working_dir));
    if (path.empty())
        return false;

    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // args is the whole argument vector, argv[0] included; the program's path stands in only when
    // args is empty.
    if (argv.empty())
        argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string dir = with_slashes(working_dir);
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    // The child starts with default signal handling, whatever this program changed.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // posix_spawn ignores the mask and the default set above unless these flags are set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    int result = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself; pid is meaningful only when this is true.
    return result == 0;
}

} // namespace

std::string tb_find_program(const std::string& name, const std::string& working_dir)
{
    if (name.empty())
        return {};
    std::string path = with_slashes(name);
    std::string dir = with_slashes(working_dir);
    // A relative name counts from working_dir: "bin\a.exe" in "/games" is looked for as
    // "/games/bin/a.exe", then as "/games/bin/a". Without a working_dir it counts from the current
    // directory.
    if (path[0] != '/' && !dir.empty())
        path = dir + (dir.back() == '/' ? "" : "/") + path;
    if (is_executable_file(path))
        return path;
    if (ends_with_exe(path)) {
        std::string bare = path.substr(0, path.size() - 4);
        if (is_executable_file(bare))
            return bare;
    }
    return {};
}

bool tb_runs_here(const std::string& path)
{
    if (!is_executable_file(path))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[2] = {};
    const ssize_t got = ::read(fd, magic, sizeof magic);
    ::close(fd);
    // The executable bit is not enough, since a Windows program, which begins with "MZ", may carry
    // it too. A file shorter than two bytes passes.
    return !(got == 2 && magic[0] == 'M' && magic[1] == 'Z');
}

std::string tb_find_program_in_path(const std::string& name)
{
    if (name.empty())
        return {};
    // A name with a slash is a path already and is not searched for, as in a shell.
    if (name.find('/') != std::string::npos)
        return is_executable_file(name) ? name : std::string();
    const char* search = std::getenv("PATH");
    std::string list = search ? search : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The bound includes size() so that a trailing colon counts: in "/bin:" the second pass starts
    // at 5, the list's size, and yields an empty entry, which means the current directory.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (is_executable_file(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string tb_own_executable_path()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path without an error, so a full buffer is
    // treated as cut.
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return {};
    return std::string(buffer, size_t(length));
}

std::string tb_find_companion_program(const std::string& name)
{
    std::string bare = with_slashes(name);
    if (ends_with_exe(bare))
        bare.resize(bare.size() - 4);
    const bool plain = bare.find('/') == std::string::npos;
    // Installed, "launcher.exe" is "brimdisc-launcher": a name no other package takes, so it
    // comes first wherever it is looked for.
    std::vector<std::string> beside_names, path_names;
    if (plain && !bare.empty() && bare.rfind("brimdisc", 0) != 0) {
        beside_names.push_back("brimdisc-" + bare);
        path_names.push_back("brimdisc-" + bare);
    }
    // The name goes in as given because tb_find_program drops .exe itself; the PATH search does
    // not, so it gets the bare name.
    beside_names.push_back(name);
    if (plain)
        path_names.push_back(bare);

    const std::string own = tb_own_executable_path();
    const size_t slash = own.rfind('/');
    for (const std::string& candidate : beside_names) {
        // The slash is kept, so a program in the root directory searches "/" and not an empty
        // folder, which would mean the current one.
        std::string beside = slash == std::string::npos ? "" : tb_find_program(candidate, own.substr(0, slash + 1));
        if (!beside.empty())
            return beside;
    }
    for (const std::string& candidate : path_names) {
        std::string on_path = tb_find_program_in_path(candidate);
        if (!on_path.empty())
            return absolute(on_path);
    }
    // The last resort counts from the current directory; the result is empty when nothing was
    // found.
    return absolute(tb_find_program(name));
}

bool tb_start_process(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir)
{
    pid_t pid = 0;
    return spawn(program, args, working_dir, pid);
}

bool tb_run_process(const std::string& program, const std::vector<std::string>& args, int& exit_code,
                    const std::string& working_dir)
{
    pid_t pid = 0;
    if (!spawn(program, args, working_dir, pid))
        return false;
    int status = 0;
    // A signal may interrupt the wait while the child still runs, so only other errors end it.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child ended by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
    if (WIFEXITED(status))
        exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exit_code = 128 + WTERMSIG(status);
    return true;
}

bool tb_set_current_directory(const std::string& path)
{
    return !path.empty() && chdir(with_slashes(path).c_str()) == 0;
}
