// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/verify_plan.h"

#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "platform/files/tb_disk.h"

#include <map>

namespace {

std::string fs_name(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Adds the job under key, or the variant to the job already there.
void add_job(verify_plan& plan, std::map<std::string, size_t>& known, const std::string& key, verify_job job)
{
    if (!known.emplace(key, plan.jobs.size()).second)
        return;
    plan.bytes += job.size;
    plan.jobs.push_back(std::move(job));
}

// The archive's path as it is on disk, in the letter case found there, as the series opens it.
std::string found_archive(const std::string& label, uint32_t number)
{
    const std::string native = tb_fileloader_pack::archive_name(label, number);
    tb_disk_finder finder;
    std::string found;
    return finder.find(native, found) ? found : "";
}

void plan_pack(verify_plan& plan, std::map<std::string, size_t>& known, const tool_sources::source& s)
{
    const auto& series = static_cast<const tb_fileloader_pack&>(*s.loader);
    // The series ends at the first archive that does not open: one that is there but damaged
    // hides itself and every archive after it.
    const uint32_t after = series.count();
    if (after < tb_fileloader_pack::max_archives) {
        const std::string next = found_archive(s.label, after);
        if (!next.empty())
            plan.problems.push_back(
                {fs_name(next), next, "not an archive the player opens; its series stops before it"});
    }
    for (uint32_t i = 0; i < series.count(); ++i) {
        const std::string archive = found_archive(s.label, i);
        const auto& entries = series.archive(i).entries();
        for (size_t e = 0; e < entries.size(); ++e) {
            verify_job job{entries[e].name, archive, archive, e, "", entries[e].size, {}};
            add_job(plan, known, archive + "\n" + std::to_string(e), std::move(job));
        }
    }
}

void plan_directory(verify_plan& plan, std::map<std::string, size_t>& known, const tool_sources& sources,
                    const tool_sources::source& s)
{
    const auto& directory = static_cast<const tb_fileloader_path&>(*s.loader);
    for (const std::string& name : sources.names(s)) {
        uint32_t size = 0;
        s.loader->get_size(name, size);
        verify_job job{name, s.label, "", 0, directory.directory(), size, {}};
        add_job(plan, known, s.label + "\n" + name, std::move(job));
    }
}

} // namespace

verify_plan plan_verify(const std::string& root)
{
    verify_plan plan;
    plan.root = root;
    plan.variants = tool_sources::variants_of(root);
    // Each source once, however many variants share it: its files are listed and its archives
    // indexed once, and each of its files knows every variant that reaches it.
    std::map<std::string, std::vector<size_t>> variants_of_source;
    std::vector<tbd_disc_source> distinct;
    for (size_t v = 0; v < plan.variants.size(); ++v)
        for (const tbd_disc_source& s : tool_sources::sources_of(root, plan.variants[v])) {
            auto [at, added] = variants_of_source.emplace(tb_disk::native_path(s.name), std::vector<size_t>());
            if (added)
                distinct.push_back(s);
            at->second.push_back(v);
        }
    tool_sources sources;
    sources.add_player_sources(distinct);
    std::map<std::string, size_t> known;
    for (const tool_sources::source* s : sources.search_order()) {
        const size_t first = plan.jobs.size();
        if (s->type == tool_sources::kind::pack)
            plan_pack(plan, known, *s);
        else if (s->type == tool_sources::kind::directory)
            plan_directory(plan, known, sources, *s);
        const std::vector<size_t>& variants = variants_of_source[s->label];
        for (size_t j = first; j < plan.jobs.size(); ++j)
            plan.jobs[j].variants = variants;
    }
    return plan;
}
