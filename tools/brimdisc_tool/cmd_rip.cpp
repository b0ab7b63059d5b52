// SPDX-License-Identifier: GPL-3.0-or-later
// rip: a disc's data track from a drive into IMAGE.bin, raw 2352-byte sectors, with its cue sheet,
// then verify on the result. Sectors that cannot be read after the retries are written as zeros
// and listed, one number a line, in IMAGE.unreadable (empty when every sector was read).
#include "platform/files/tb_disc_reader.h"
#include "platform/files/tb_regular_file.h"
#include "tools/brimdisc_tool/tool_command.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t sectors_a_write = 64;

bool ends_in_cue(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".cue") == 0;
}

// A file of ours to write; one planted by another user, or a link, is refused.
bool write_new(const std::string& path, const std::string& bytes)
{
    tb_regular_file out(path, tb_regular_file::mode::append, 0644);
    return out.is_valid() && out.replace(bytes);
}

bool copy_track(tb_disc_reader& reader, const std::string& bin, std::vector<uint32_t>& unreadable)
{
    tb_regular_file out(bin, tb_regular_file::mode::append, 0644);
    if (!out.is_valid() || !out.replace(""))
        return false;
    std::string block;
    std::vector<char> raw(tb_disc_reader::raw_sector);
    for (uint32_t s = 0; s < reader.sectors(); ++s) {
        if (!reader.read_raw(s, raw.data()))
            unreadable.push_back(s);
        block.append(raw.data(), raw.size());
        if ((s + 1) % sectors_a_write == 0 || s + 1 == reader.sectors()) {
            if (!out.write(block))
                return false;
            block.clear();
        }
    }
    return true;
}

} // namespace

int run_rip(tool_args& args)
{
    std::vector<std::string> words;
    if (!args.positional(words) || words.size() != 2 || !ends_in_cue(words[1]))
        return tool_fail(!args.error.empty() ? args.error : "rip takes DEVICE and IMAGE.cue", tool_usage);
    const std::string& cue = words[1];
    const std::string base = cue.substr(0, cue.size() - 4);
    tb_disc_reader reader(words[0]);
    if (!reader.is_valid())
        return tool_fail(words[0] + ": no disc with a data track first can be read there");
    std::vector<uint32_t> unreadable;
    const std::string bin = base + ".bin";
    if (!copy_track(reader, bin, unreadable))
        return tool_fail(bin + ": cannot be written");
    std::string list;
    for (uint32_t s : unreadable)
        list += std::to_string(s) + "\n";
    const std::string sheet =
        "FILE \"" + fs::path(bin).filename().string() + "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    if (!write_new(cue, sheet) || !write_new(base + ".unreadable", list))
        return tool_fail(cue + ": the sheet or the list of unreadable sectors cannot be written");
    std::printf("%u sectors read into %s, %llu retries\n", reader.sectors(), bin.c_str(),
                static_cast<unsigned long long>(reader.retries()));
    if (unreadable.empty())
        std::printf("every sector was read\n");
    else
        std::printf("%zu sectors could not be read after %d attempts each: listed in %s.unreadable\n",
                    unreadable.size(), tb_disc_reader::attempts, base.c_str());
    tool_args verify_args({cue});
    const int verified = run_verify(verify_args);
    return unreadable.empty() ? verified : tool_failed;
}
