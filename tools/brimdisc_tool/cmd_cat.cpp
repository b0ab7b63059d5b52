// cat: one file through the sources, as the player reads it.
#include "tool_command.h"
#include "tool_sources.h"

#include <cstdio>

int run_cat(tool_args& args)
{
    tool_sources sources;
    std::string error;
    std::vector<std::string> rest;
    if (!sources.take(args, error))
        return tool_fail(error, tool_usage);
    if (!args.positional(rest))
        return tool_fail(args.error, tool_usage);
    if (rest.size() != 1)
        return tool_fail("cat takes one NAME", tool_usage);
    if (sources.empty())
        return tool_fail("cat needs sources: --dir, --pack or --disc", tool_usage);
    tb_file* file = sources.files().open(rest[0]);
    std::string data;
    if (!file->exists())
        return tool_fail(rest[0] + ": no source has it");
    if (!file->Read(data, 0, -1))
        return tool_fail(rest[0] + ": found but it cannot be read (a damaged archive entry?)");
    if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
        return tool_fail("cannot write to standard output");
    return tool_ok;
}
