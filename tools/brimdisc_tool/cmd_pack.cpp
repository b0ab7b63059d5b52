// SPDX-License-Identifier: GPL-3.0-or-later
// pack: a numbered .pak archive from the files below a directory, read back once written.
#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "files/tb_pack_archive.h"
#include "files/tb_pack_writer.h"
#include "platform/files/tb_disk.h"
#include "tools/brimdisc_tool/tool_command.h"

#include <cstdio>
#include <filesystem>

namespace {
// Packs the files below a directory into one numbered archive and proves the result by reading it
// back. The file list is taken before the writer creates the archive, each file is read through
// the path loader and added, and finish must succeed before verify opens the archive anew. The
// first failure ends the run with a message.
bool parse_number(const std::string& text, uint32_t& number)
{
    // Two digits at most keep the number within 0..99 and stoul from throwing: "07" gives 7, while
    // "100" and "-1" are refused.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = uint32_t(std::stoul(text));
    return true;
}

// Every entry of the written archive must read back as the file it came from.
bool verify(const std::string& archive_path, tb_fileloader_path& files, const std::vector<std::string>& names)
{
    tb_pack_archive archive(archive_path);
    std::string expected, actual;
    for (const std::string& name : names) {
        const tb_pack_archive::entry* e = archive.find(name);
        uint32_t size = 0;
        if (!e || !archive.read(*e, actual) || !files.get_size(name, size) ||
            !files.read_range(name, 0, size, expected) || actual != expected)
            return false;
    }
    // Every name was found above, so equal counts also rule out entries that no file accounts for.
    return archive.entries().size() == names.size();
}
} // namespace

int run_pack(tool_args& args)
{
    std::string number_text = "0";
    args.take_value("--number", number_text);
    bool store = args.take_flag("--store");
    std::vector<std::string> rest;
    if (!args.positional(rest))
        return tool_fail(args.error, tool_usage);
    uint32_t number = 0;
    if (rest.size() != 2 || !parse_number(number_text, number))
        return tool_fail("pack takes DIRECTORY BASE [--number 0..99] [--store]", tool_usage);
    const std::string directory = tb_disk::native_path(rest[0]);
    const std::string archive_path = tb_disk::native_path(tb_fileloader_pack::archive_name(rest[1], number));

    std::vector<std::string> names;
    if (!tb_disk::list_files(directory, names))
        return tool_fail(rest[0] + ": not a directory that can be read");
    // An archive written inside the directory does not pack itself.
    std::error_code ignored;
    // Compares the files themselves and not the spelling of their paths, so an archive left by an
    // earlier run is dropped from the list however BASE was written. When no such archive exists
    // yet, nothing matches and the list stays whole.
    std::erase_if(names, [&](const std::string& name) {
        return std::filesystem::equivalent(directory + "/" + name, archive_path, ignored);
    });
    // Tested after the removal, so a directory holding nothing but the old archive counts as
    // empty.
    if (names.empty())
        return tool_fail(rest[0] + ": no files; an archive without entries would end the series");

    tb_fileloader_path files(directory + "/");
    tb_pack_writer writer(archive_path);
    if (!writer.is_valid())
        return tool_fail(archive_path + ": cannot be created");
    // 64 bits, since the sum of many 32-bit sizes can pass 4 GiB.
    uint64_t bytes = 0;
    for (const std::string& name : names) {
        uint32_t size = 0;
        std::string data;
        if (!files.get_size(name, size) || !files.read_range(name, 0, size, data))
            return tool_fail(rest[0] + "/" + name + ": cannot be read");
        if (!writer.add(name, data, store ? tb_pack_writer::method::stored : tb_pack_writer::method::deflated))
            return tool_fail(archive_path + ": cannot add " + name);
        bytes += data.size();
    }
    if (!writer.finish())
        return tool_fail(archive_path + ": cannot be written");
    if (!verify(archive_path, files, names))
        return tool_fail(archive_path + ": written, but it does not read back as the files");
    std::printf("%s: %zu entries, %llu bytes\n", archive_path.c_str(), names.size(), (unsigned long long)bytes);
    return tool_ok;
}
