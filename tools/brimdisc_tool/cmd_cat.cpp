// SPDX-License-Identifier: GPL-3.0-or-later
// cat: one file through the sources, as the player reads it.
#include "tools/brimdisc_tool/tool_command.h"
#include "tools/brimdisc_tool/tool_sources.h"

#include <cstdio>

// Finds one name through the sources given on the command line and copies its bytes unchanged to
// standard output.
int run_cat(tool_args& args)
{
    tool_sources sources;
    std::vector<std::string> words;
    std::string data;
    if (int code = sources.take_with_words(args, 1, "cat takes one NAME", words))
        return code;
    if (sources.empty())
        return tool_fail("cat needs sources: --dir, --pack or --disc", tool_usage);
    if (int code = sources.read(words[0], data))
        return code;
    // fwrite may only fill the buffer, so without the flush a full disk could pass for success.
    if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
        return tool_fail("cannot write to standard output");
    return tool_ok;
}
