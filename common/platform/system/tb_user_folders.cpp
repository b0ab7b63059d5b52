/*
 * Works out the user's folders from the environment, falling back to the password entry for the
 * home, and creates the state folder.
 */
#include "tb_user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_absolute(const char* path)
{
    return path && path[0] == '/';
}

// Makes every missing folder of path, each private; true when path is a folder in the end.
bool make_private_folders(const std::string& path)
{
    // Starts after the root slash and makes each parent in turn. mkdir results are ignored, since
    // existing folders fail too; the final stat decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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

bool tb_make_state_folder(std::string& path)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base = is_absolute(state) ? std::string(state) : tb_home_folder();
    if (base.empty())
        return false;
    if (!is_absolute(state))
        base += "/.local/state";
    // Drops trailing slashes, so "/x/state/" gives "/x/state/brimdisc" without a double slash.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    path = base + "/brimdisc";
    return make_private_folders(path);
}
