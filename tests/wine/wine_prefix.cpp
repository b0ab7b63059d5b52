// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wine/wine_prefix.h"

#include "tests/support/test_paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* machine_key = "HKLM\\Software\\Keltavar\\Brimdisc";
constexpr const char* user_key = "HKCU\\Software\\Keltavar\\Brimdisc";

// Quiet, and without the installers of Wine's own browser and .NET run time, which would ask to
// download them, nor the menu entries Wine makes for the machine's desktop.
std::vector<std::string> base_env(const std::string& prefix)
{
    return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
}

// wineboot links the user's folders (pictures, documents) to the home it sees; the copies of the
// prefix would all share them, so they become folders of the prefix itself.
void make_user_folders_real(const std::string& prefix)
{
    std::error_code error;
    for (const fs::directory_entry& user : fs::directory_iterator(prefix + "/drive_c/users", error))
        for (const fs::directory_entry& folder : fs::directory_iterator(user.path(), error))
            if (folder.is_symlink()) {
                const fs::path at = folder.path();
                fs::remove(at, error);
                fs::create_directory(at, error);
            }
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What makes Wine bring a prefix up to date: the date of its set-up file.
std::string wine_stamp()
{
    std::error_code error;
    const auto when = fs::last_write_time("/usr/share/wine/wine.inf", error);
    return error ? std::string() : std::to_string(when.time_since_epoch().count());
}

// Where the prefixes are: in the build tree, so that the tests' copies can be hard links.
std::string prefixes_dir()
{
    return test_paths::binary_dir() + "/tests/wine-prefixes";
}

// ctest runs every test in a process of its own, several at once: wineboot makes the first
// prefix once for this Wine, under a lock, and it is kept in the build tree; every test gets a
// copy. Empty when wineboot failed.
std::string first_prefix()
{
    const std::string dir = prefixes_dir();
    fs::create_directories(dir);
    const int lock = open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        return {};
    const std::string prefix = dir + "/first", stamp = wine_stamp();
    if (stamp.empty() || read_text(dir + "/stamp") != stamp) {
        std::error_code error;
        fs::remove(dir + "/stamp", error);
        fs::remove_all(prefix, error);
        fs::remove_all(dir + "/home", error);
        fs::create_directories(dir + "/home");
        child_options options;
        options.set_env = base_env(prefix);
        options.set_env.push_back("HOME=" + dir + "/home");
        options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        std::string output;
        // The server keeps the registry in memory until it ends: wait for that before copying.
        if (run_and_capture({"wineboot", "-i"}, options, output, 120000) == 0 &&
            run_and_capture({"wineserver", "-w"}, options, output, 60000) == 0 &&
            fs::is_regular_file(prefix + "/system.reg")) {
            make_user_folders_real(prefix);
            std::ofstream(dir + "/stamp", std::ios::binary) << stamp;
        }
    }
    const bool made = !stamp.empty() && read_text(dir + "/stamp") == stamp;
    close(lock);
    return made ? prefix : std::string();
}

// The folder of the newest cross toolchain's run time (libstdc++, libgcc), if any.
std::string toolchain_runtime()
{
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator("/usr/lib/gcc/x86_64-w64-mingw32", error))
        if (e.path().filename().string().ends_with("-posix"))
            found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

// The library prefix the Windows build was configured with.
std::string configured_prefix(const std::string& tree)
{
    std::ifstream cache(tree + "/CMakeCache.txt");
    for (std::string line; std::getline(cache, line);)
        if (line.rfind("CMAKE_PREFIX_PATH:", 0) == 0)
            return line.substr(line.find('=') + 1);
    return {};
}

} // namespace

namespace windows_build {

std::string tree()
{
    const char* set = std::getenv("BRIMDISC_WINDOWS_BUILD");
    if (!set || !*set)
        return {};
    return fs::absolute(set).lexically_normal().string();
}

std::string program(const std::string& name)
{
    return tree() + "/" + name + "/" + name + ".exe";
}

std::vector<std::string> dll_folders()
{
    // Beside the programs, where the build may put them, so that a program copied elsewhere
    // finds them too.
    std::vector<std::string> folders;
    for (const char* name : {"brimdisc", "launcher", "cdstart", "dxprep"})
        folders.push_back(tree() + "/" + name);
    std::stringstream prefixes(configured_prefix(tree()));
    for (std::string prefix; std::getline(prefixes, prefix, ';');)
        if (!prefix.empty())
            folders.push_back(prefix + "/bin");
    const std::string runtime = toolchain_runtime();
    if (!runtime.empty())
        folders.push_back(runtime);
    folders.push_back("/usr/x86_64-w64-mingw32/lib");
    return folders;
}

} // namespace windows_build

std::string windows_path(const std::string& linux_path)
{
    std::string path = "Z:" + fs::absolute(linux_path).lexically_normal().string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

wine_prefix::wine_prefix()
{
    const std::string first = first_prefix();
    std::string pattern = prefixes_dir() + "/test-XXXXXX";
    if (first.empty() || !mkdtemp(pattern.data()))
        return;
    path_ = pattern;
    // Hard links: the prefix is hundreds of megabytes of DLLs that nothing writes to. The
    // registry files are written, so each prefix has its own.
    std::error_code error;
    fs::copy(first, path_,
             fs::copy_options::recursive | fs::copy_options::create_hard_links | fs::copy_options::copy_symlinks,
             error);
    bool copied = !error;
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        fs::remove(path_ + "/" + hive, error);
        copied = fs::copy_file(first + "/" + hive, path_ + "/" + hive, error) && copied;
    }
    env_ = base_env(path_);
    std::string wine_path;
    for (const std::string& folder : windows_build::dll_folders())
        wine_path += (wine_path.empty() ? "" : ";") + folder;
    env_.push_back("WINEPATH=" + wine_path);
    valid_ = copied;
}

wine_prefix::~wine_prefix()
{
    if (path_.empty() || !fs::exists(path_))
        return;
    child_options options;
    options.set_env = env_.empty() ? base_env(path_) : env_;
    std::string output;
    run_and_capture({"wineserver", "-k"}, options, output, 20000);
    std::error_code error;
    fs::remove_all(path_, error);
}

std::vector<std::string> wine_prefix::command(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> line = {"env", "-u", "BRIMDISC_REGISTRY", "wine", program};
    line.insert(line.end(), args.begin(), args.end());
    return line;
}

int wine_prefix::run(const std::vector<std::string>& args, std::string& output, int timeout_ms) const
{
    child_options options;
    options.set_env = env_;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    return run_and_capture(command(args[0], {args.begin() + 1, args.end()}), options, output, timeout_ms);
}

bool wine_prefix::set_value(const std::string& name, const std::string& value) const
{
    std::string output;
    return run({"reg", "add", machine_key, "/v", name, "/t", "REG_SZ", "/d", value, "/f", "/reg:32"}, output) == 0;
}

std::optional<std::string> wine_prefix::value(const std::string& name) const
{
    std::string output;
    if (run({"reg", "query", user_key, "/v", name}, output) != 0 &&
        run({"reg", "query", machine_key, "/v", name, "/reg:32"}, output) != 0)
        return std::nullopt;
    // "    NAME    REG_SZ    VALUE", lines ended by CR LF.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string first, type;
        words >> first >> type;
        if (first != name || type != "REG_SZ")
            continue;
        const size_t at = line.find("REG_SZ") + 6;
        const size_t start = line.find_first_not_of(' ', at);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::nullopt;
}

std::string wine_prefix::linux_path(const std::string& windows) const
{
    if (windows.size() < 2 || windows[1] != ':')
        return windows;
    const char drive = char(std::tolower(static_cast<unsigned char>(windows[0])));
    std::string rest = windows.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (drive == 'z')
        return rest;
    return path_ + "/drive_" + std::string(1, drive) + rest;
}

std::string wine_prefix::pictures() const
{
    std::error_code error;
    for (const fs::directory_entry& user : fs::directory_iterator(path_ + "/drive_c/users", error))
        if (user.path().filename() != "Public")
            return (user.path() / "Pictures").string();
    return {};
}
