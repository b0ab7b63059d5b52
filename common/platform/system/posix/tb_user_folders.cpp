// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_user_folders.h"

#include "platform/files/tb_regular_file.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user-dirs.dirs file holds a dozen short lines; more than this is not read.
constexpr size_t most_user_dirs_bytes = 64 * 1024;

bool is_absolute(const char* path)
{
    return path && path[0] == '/';
}

std::string without_trailing_slashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The variable when it holds an absolute path, else below_home in the home folder ("" without
// a home); below_home "" gives no default.
std::string base_folder(const char* variable, const char* below_home)
{
    const char* value = std::getenv(variable);
    if (is_absolute(value))
        return without_trailing_slashes(value);
    const std::string home = tb_home_folder();
    if (home.empty() || below_home[0] == '\0')
        return "";
    return without_trailing_slashes(home + "/" + below_home);
}

// Makes every missing folder of path, each private; true when path is a folder in the end.
bool make_private_folders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// base/brimdisc, made.
bool make_program_folder(const std::string& base, std::string& path)
{
    if (base.empty())
        return false;
    path = (base == "/" ? "" : base) + "/brimdisc";
    return make_private_folders(path);
}

// Only a regular file is read, without waiting: a FIFO in its place cannot stall the program.
std::string user_dirs_text()
{
    const std::string config = tb_config_home();
    std::string text;
    if (config.empty())
        return text;
    tb_regular_file file(config + "/user-dirs.dirs", tb_regular_file::mode::read);
    if (!file.is_valid() || !file.read_at(0, most_user_dirs_bytes, text))
        text.clear();
    return text;
}

} // namespace

std::string tb_home_folder()
{
    const char* home = std::getenv("HOME");
    if (is_absolute(home))
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && is_absolute(entry->pw_dir) ? entry->pw_dir : "";
}

std::string tb_config_home()
{
    return base_folder("XDG_CONFIG_HOME", ".config");
}

std::string tb_cache_home()
{
    return base_folder("XDG_CACHE_HOME", ".cache");
}

std::string tb_runtime_folder()
{
    return base_folder("XDG_RUNTIME_DIR", "");
}

std::string tb_pictures_folder()
{
    const std::string home = tb_home_folder();
    std::string pictures = home.empty() ? "" : tb_pictures_folder_in(user_dirs_text(), home);
    if (pictures.empty())
        pictures = base_folder("XDG_PICTURES_DIR", "Pictures");
    return without_trailing_slashes(pictures);
}

bool tb_make_state_folder(std::string& path)
{
    return make_program_folder(base_folder("XDG_STATE_HOME", ".local/state"), path);
}

bool tb_make_cache_folder(std::string& path)
{
    return make_program_folder(base_folder("XDG_CACHE_HOME", ".cache"), path);
}

bool tb_make_data_folder(std::string& path)
{
    return make_program_folder(base_folder("XDG_DATA_HOME", ".local/share"), path);
}
