// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_temp_file.h"

#include "platform/files/tb_fd_io.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

// Writes bytes to a uniquely named file and keeps its path only after a complete write, so the
// destructor removes just what create finished.
std::string temp_directory()
{
    const char* dir = std::getenv("TMPDIR");
    std::string out = dir && dir[0] == '/' ? dir : "/tmp";
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

} // namespace

tb_temp_file::~tb_temp_file()
{
    if (!path_.empty())
        ::unlink(path_.c_str());
}

bool tb_temp_file::create(const std::string& bytes, const std::string& suffix)
{
    if (!path_.empty())
        return false;
    std::string name = temp_directory() + "/brimdisc-movie-XXXXXX" + suffix;
    // mkstemps fills in the X's in place and needs the suffix length to find them: 4 for ".mp4".
    int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0)
        return false;
    bool ok = tb_fd_io::write_all(fd, bytes);
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return false;
    }
    path_ = name;
    return true;
}
