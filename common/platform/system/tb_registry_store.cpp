// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry_store.h"

#include "platform/files/tb_regular_file.h"
#include "platform/system/tb_registry.h"
#include "platform/system/tb_registry_store_files.h"
#include "platform/system/tb_registry_text.h"

#include <cstdio>

namespace files = tb_registry_store_files;

namespace {

// Far above any store of ours; a bigger file is not read into memory.
const size_t max_store_size = 16 * 1024 * 1024;

std::string section_of_key(const std::string& key_path)
{
    return "HKEY_LOCAL_MACHINE\\" + key_path;
}

void report_to_standard_error(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

registry_reporter reporter = report_to_standard_error;
bool reported = false;

// One line per process: a broken store is read many times during start-up.
void report_once(const std::string& path, const std::string& problem)
{
    if (reported)
        return;
    reported = true;
    reporter("tb_registry, " + path + " " + problem);
}

enum class store_state { read, missing, failed };

// The store's bytes and permissions. Only a regular file is opened (without waiting, so a FIFO in
// its place cannot stall the program); anything else there is reported.
store_state read_file(const std::string& path, std::string& text, unsigned& permissions)
{
    tb_regular_file file(path, tb_regular_file::mode::read);
    if (file.is_missing())
        return store_state::missing;
    if (file.is_not_regular()) {
        report_once(path, "is not a regular file, so no option is read from it");
        return store_state::failed;
    }
    if (!file.is_valid()) {
        report_once(path, "cannot be opened, so no option is read from it");
        return store_state::failed;
    }
    if (!file.read_all(max_store_size, text)) {
        report_once(path, "cannot be read whole (a registry export is far smaller), so no option is read from it");
        return store_state::failed;
    }
    permissions = file.permissions();
    return store_state::read;
}

bool parse_store(const std::string& path, const std::string& text, tb_registry_text& store)
{
    if (store.parse(text))
        return true;
    report_once(path, "is not a registry export, so no option is read from it and it is never overwritten");
    return false;
}

bool read_store(const std::string& path, tb_registry_text& store)
{
    std::string text;
    unsigned permissions = 0;
    // An empty file holds no values yet; the first write fills it.
    return read_file(path, text, permissions) == store_state::read && !text.empty() && parse_store(path, text, store);
}

// The store's new text with the value set, written over the old one; run by the only writer.
bool rewrite_store(const std::string& path, const std::string& section, const std::string& value_name,
                   const std::string& value)
{
    std::string text;
    unsigned permissions = 0;
    tb_registry_text store;
    const store_state state = read_file(path, text, permissions);
    if (state == store_state::failed)
        return false;
    // An existing store that we cannot understand is left alone rather than overwritten.
    if (state == store_state::read && !text.empty() && !parse_store(path, text, store))
        return false;
    if (!store.set(section, value_name, value))
        return false;
    return files::replace_file(path, store.text(), state == store_state::read ? &permissions : nullptr);
}

} // namespace

void set_registry_reporter(registry_reporter report)
{
    reporter = report ? report : report_to_standard_error;
    reported = false;
}

bool tb_store_read_value(const std::string& path, const std::string& key_path, const std::string& value_name,
                         std::string& out, size_t capacity)
{
    files::clear_after_dead_writers(path);
    tb_registry_text store;
    std::string value;
    if (!read_store(path, store) || !store.find(section_of_key(key_path), value_name, value))
        return false;
    if (value.size() >= capacity)
        return false;
    out = value;
    return true;
}

bool tb_store_write_value(const std::string& path, const std::string& key_path, const std::string& value_name,
                          const std::string& value)
{
    std::string file;
    if (path.empty() || !files::file_to_replace(path, file))
        return false;
    // A value that cannot be written at all changes nothing, not even the directory.
    const std::string section = section_of_key(key_path);
    tb_registry_text check;
    if (!check.set(section, value_name, value))
        return false;
    if (!files::make_parent_folders(file))
        return false;
    return files::as_only_writer(file, [&] { return rewrite_store(file, section, value_name, value); });
}
