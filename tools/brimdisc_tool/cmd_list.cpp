// SPDX-License-Identifier: GPL-3.0-or-later
// list: every name the sources serve, and which source serves it.
#include "tools/brimdisc_tool/tool_command.h"
#include "tools/brimdisc_tool/tool_sources.h"

#include <cstdio>
#include <set>

namespace {
// Lists the sources themselves, or the names they serve with size and serving source. Both
// listings follow search_order, in which the first source that has a name is the one that serves
// it. Names are first gathered from every source, then each is looked up again source by source.
void print_sources(const tool_sources& sources)
{
    int number = 0;
    for (const tool_sources::source* s : sources.search_order()) {
        const char* kind = s->type == tool_sources::kind::pack        ? "pack"
                           : s->type == tool_sources::kind::directory ? "directory"
                                                                      : "built-in";
        std::printf("%d\t%s\t%s\n", ++number, kind, s->label.c_str());
    }
}
} // namespace

int run_list(tool_args& args)
{
    tool_sources sources;
    std::string error;
    if (!sources.take(args, error))
        return tool_fail(error, tool_usage);
    bool all = args.take_flag("--all");
    bool only_sources = args.take_flag("--sources");
    std::vector<std::string> rest;
    if (!args.positional(rest))
        return tool_fail(args.error, tool_usage);
    if (!rest.empty())
        return tool_fail("list takes no names: " + rest[0], tool_usage);
    if (sources.empty())
        return tool_fail("list needs sources: --dir, --pack or --disc", tool_usage);
    if (only_sources) {
        print_sources(sources);
        return tool_ok;
    }

    // A set, so a name held by several sources is handled once and the output is sorted.
    std::set<std::string> names;
    for (const tool_sources::source* s : sources.search_order())
        for (const std::string& name : sources.names(*s))
            names.insert(name);
    for (const std::string& name : names) {
        bool first = true;
        for (const tool_sources::source* s : sources.search_order()) {
            uint32_t size = 0;
            if (!s->loader->get_size(name, size))
                continue;
            // With --all, a name held by two sources gets two lines, the second ending in
            // "hidden".
            std::printf("%s\t%u\t%s%s\n", name.c_str(), size, sources.label_for(*s, name).c_str(),
                        first ? "" : "\thidden");
            // The first source found is the one that serves the name, so later ones matter only to
            // --all.
            if (!all)
                break;
            first = false;
        }
    }
    return tool_ok;
}
