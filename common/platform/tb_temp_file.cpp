/*
 * Writes bytes to a new, uniquely named file that lasts as long as its object: create makes it and
 * the destructor unlinks it. path_ is set only once everything is written, and create refuses a
 * second file while it is set.
 */
#include "tb_temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string temp_directory()
{
    const char* dir = std::getenv("TMPDIR");
    std::string out = dir && dir[0] == '/' ? dir : "/tmp";
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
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
    // mkstemps fills in the XXXXXX within name itself and needs the suffix length to find it.
    int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0)
        return false;
    bool ok = write_all(fd, bytes);
    // close comes first in the expression so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return false;
    }
    path_ = name;
    return true;
}
