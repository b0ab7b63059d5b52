#include "tb_registry.h"

#include "tb_registry_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t int_capacity = 200;
// Far above any store of ours; a bigger file is not read into memory.
const off_t max_store_size = 16 * 1024 * 1024;

std::string section_of_key(const std::string& key_path)
{
    return "HKEY_LOCAL_MACHINE\\" + key_path;
}

bool is_set(const char* value)
{
    return value && value[0] != '\0';
}

std::string home_directory()
{
    const char* home = std::getenv("HOME");
    if (is_set(home))
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string parent_directory(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_directories(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    std::string parent = parent_directory(path);
    if (parent != path && !make_directories(parent))
        return false;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// missing is set when the file does not exist, which is not a failure for a writer.
bool read_file(const std::string& path, std::string& text, bool& missing)
{
    missing = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= max_store_size;
    text.clear();
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0 && text.size() + static_cast<size_t>(n) <= static_cast<size_t>(max_store_size);
        if (ok)
            text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

bool read_store(tb_registry_text& store)
{
    std::string text;
    bool missing = false;
    return read_file(registry_store_path(), text, missing) && store.parse(text);
}

bool write_all(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A fresh file beside the store; the umask decides its mode, as for any new file.
int create_temporary(const std::string& path, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the text to a temporary file in the store's directory and renames it over the store.
bool replace_file(const std::string& path, const std::string& text, const struct stat* old_info)
{
    std::string temporary;
    int fd = create_temporary(path, temporary);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, text) && (!old_info || fchmod(fd, old_info->st_mode & 07777) == 0) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    int dir = open(parent_directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir); // the rename itself reaches the disk
        close(dir);
    }
    return true;
}

// A store that is a link to a file elsewhere stays a link: the file it names is replaced.
std::string resolved_store_path()
{
    std::string path = registry_store_path();
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

} // namespace

std::string registry_store_path()
{
    const char* explicit_path = std::getenv("BRIMDISC_REGISTRY");
    if (is_set(explicit_path))
        return explicit_path;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    std::string base = is_set(config) && config[0] == '/' ? config : home_directory() + "/.config";
    return base + "/keltavar/brimdisc.reg";
}

bool read_registry_value(const std::string& key_path, const std::string& value_name, std::string& out, size_t capacity)
{
    tb_registry_text store;
    std::string value;
    if (!read_store(store) || !store.find(section_of_key(key_path), value_name, value))
        return false;
    if (value.size() >= capacity)
        return false;
    out = value;
    return true;
}

bool read_registry_int(const std::string& key_path, const std::string& value_name, int& out)
{
    std::string text;
    if (!read_registry_value(key_path, value_name, text, int_capacity))
        return false;
    // The original's long was 32 bits: an out-of-range number saturates there.
    long number = std::strtol(text.c_str(), nullptr, 10);
    out = static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
    return true;
}

bool write_registry_value(const std::string& key_path, const std::string& value_name, const std::string& value)
{
    const std::string path = resolved_store_path();
    if (path.empty())
        return false;
    std::string text;
    bool missing = false;
    tb_registry_text store;
    struct stat old_info;
    bool exists = false;
    if (read_file(path, text, missing)) {
        // An existing store that we cannot understand is left alone rather than overwritten.
        if (!text.empty() && !store.parse(text))
            return false;
        exists = stat(path.c_str(), &old_info) == 0;
    } else if (!missing) {
        return false;
    }
    if (!store.set(section_of_key(key_path), value_name, value))
        return false;
    if (!make_directories(parent_directory(path)))
        return false;
    return replace_file(path, store.text(), exists ? &old_info : nullptr);
}
