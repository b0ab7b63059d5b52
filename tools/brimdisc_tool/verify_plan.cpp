#include "tools/brimdisc_tool/verify_plan.h"

#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"

#include <map>

namespace {

// Adds the job under key, or the variant to the job already there.
void add_job(verify_plan& plan, std::map<std::string, size_t>& known, const std::string& key, verify_job job,
             size_t variant)
{
    auto [at, added] = known.emplace(key, plan.jobs.size());
    if (added) {
        plan.bytes += job.size;
        plan.jobs.push_back(std::move(job));
    }
    plan.jobs[at->second].variants.push_back(variant);
}

void plan_pack(verify_plan& plan, std::map<std::string, size_t>& known, const tool_sources::source& s, size_t variant)
{
    const auto& series = static_cast<const tb_fileloader_pack&>(*s.loader);
    for (uint32_t i = 0; i < series.count(); ++i) {
        const std::string archive = tb_fileloader_pack::archive_name(s.label, i);
        const auto& entries = series.archive(i).entries();
        for (size_t e = 0; e < entries.size(); ++e) {
            verify_job job{entries[e].name, archive, archive, e, "", entries[e].size, {}};
            add_job(plan, known, archive + "\n" + std::to_string(e), std::move(job), variant);
        }
    }
}

void plan_directory(verify_plan& plan, std::map<std::string, size_t>& known, const tool_sources& sources,
                    const tool_sources::source& s, size_t variant)
{
    const auto& directory = static_cast<const tb_fileloader_path&>(*s.loader);
    for (const std::string& name : sources.names(s)) {
        uint32_t size = 0;
        s.loader->get_size(name, size);
        verify_job job{name, s.label, "", 0, directory.directory(), size, {}};
        add_job(plan, known, s.label + "\n" + name, std::move(job), variant);
    }
}

} // namespace

verify_plan plan_verify(const std::string& root)
{
    verify_plan plan;
    plan.root = root;
    plan.variants = tool_sources::variants_of(root);
    std::map<std::string, size_t> known;
    for (size_t v = 0; v < plan.variants.size(); ++v) {
        tool_sources sources;
        sources.add_root(root, plan.variants[v]);
        for (const tool_sources::source* s : sources.search_order()) {
            if (s->type == tool_sources::kind::pack)
                plan_pack(plan, known, *s, v);
            else if (s->type == tool_sources::kind::directory)
                plan_directory(plan, known, sources, *s, v);
        }
    }
    return plan;
}
