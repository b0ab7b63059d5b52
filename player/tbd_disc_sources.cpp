// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_disc_sources.h"

#include "core/tb_log.h"
#include "platform/files/tb_disk.h"
#include "platform/system/tb_registry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

namespace {

// Directory prefixes are at most 260 bytes, with the terminating NUL.
const size_t prefix_capacity = 260;

std::optional<std::string> read_prefix(const char* name)
{
    std::string out;
    if (!read_registry_value(brimdisc_registry_key, name, out, prefix_capacity))
        return std::nullopt;
    return out;
}

// The resolution's data and the resolution-neutral data of one prefix, each as its pack series
// and then its directory, so the loose files are found before the archives beside them.
void add_data(std::vector<tbd_disc_source>& sources, const std::string& prefix, const std::string& resolution_tag)
{
    for (const std::string& data : {prefix + resolution_tag + "\\data", prefix + "res_none\\data"}) {
        sources.push_back({true, data});
        sources.push_back({false, data + "\\"});
    }
}

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

std::vector<std::string> components(const std::string& native)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(native);
    while (std::getline(in, part, '/'))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// "D:\lang_none\": a prefix written on Windows, with the disc's drive letter.
bool has_drive_letter(const std::string& prefix)
{
    return prefix.size() >= 2 && std::isalpha(static_cast<unsigned char>(prefix[0])) && prefix[1] == ':';
}

// The three prefixes in a fixed order, so they can be walked together.
std::array<std::optional<std::string>*, 3> fields(tbd_disc_prefixes& p)
{
    return {&p.lang_none, &p.lang_specific, &p.movie};
}

// Each stored prefix as the path below the root of the disc it names: what follows the drive
// letter, or what follows the deepest directory that holds all of them.
tbd_disc_prefixes below_root(tbd_disc_prefixes stored)
{
    std::vector<std::string> common;
    bool first = true;
    for (std::optional<std::string>* prefix : fields(stored)) {
        if (!*prefix || has_drive_letter(**prefix))
            continue;
        std::vector<std::string> parent = components(tb_disk::native_path(**prefix));
        if (!parent.empty())
            parent.pop_back();
        if (first)
            common = parent;
        const auto differ = std::mismatch(common.begin(), common.end(), parent.begin(), parent.end());
        common.erase(differ.first, common.end());
        first = false;
    }
    for (std::optional<std::string>* prefix : fields(stored)) {
        if (!*prefix)
            continue;
        std::vector<std::string> parts = components(tb_disk::native_path(**prefix));
        const size_t skip = has_drive_letter(**prefix) ? 1 : common.size();
        parts.erase(parts.begin(), parts.begin() + long(std::min(skip, parts.size())));
        *prefix = joined(parts, "/");
    }
    return stored;
}

// The first prefix given (there is one).
const std::string& first_prefix(const tbd_disc_prefixes& stored)
{
    return stored.lang_none ? *stored.lang_none : stored.lang_specific ? *stored.lang_specific : *stored.movie;
}

// Whether the disc the stored prefixes name is where they say.
bool is_present(const tbd_disc_prefixes& stored)
{
    const std::string& first = first_prefix(stored);
    if (has_drive_letter(first))
        return false;
    std::string native = tb_disk::native_path(first);
    // An empty prefix names the current directory, which is always there.
    if (native.empty())
        return true;
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    tb_disk_finder finder(0);
    std::string found;
    return finder.find(native, found);
}

// The prefixes moved onto root, or false when root lacks one of their directories.
bool moved_onto(const std::string& root, const tbd_disc_prefixes& below, tbd_disc_prefixes& out)
{
    out = below;
    for (std::optional<std::string>* prefix : fields(out)) {
        if (!*prefix)
            continue;
        if (!(*prefix)->empty() && !tb_disc_locator::holds_directory(root, **prefix))
            return false;
        *prefix = root + "/" + **prefix + ((*prefix)->empty() ? "" : "/");
    }
    return true;
}

// The same disc somewhere else: exactly one disc found that holds every directory the store
// names below its disc's root.
bool found_elsewhere(const tbd_disc_prefixes& stored, const tb_disc_places& places, tbd_disc_prefixes& out)
{
    const tbd_disc_prefixes below = below_root(stored);
    std::vector<std::string> roots;
    tbd_disc_prefixes moved;
    for (const std::string& root : tb_disc_locator::find(places))
        if (moved_onto(root, below, moved)) {
            roots.push_back(root);
            out = moved;
        }
    if (roots.size() != 1)
        return false;
    log_flow("The disc the option store names is not at " + first_prefix(stored) + "; playing the same disc found at " +
             roots[0]);
    return true;
}

// A disc for a store that names none: exactly one found.
bool found_for_empty_store(const tb_disc_places& places, tbd_disc_prefixes& out)
{
    const std::vector<std::string> roots = tb_disc_locator::find(places);
    if (roots.size() == 1) {
        log_flow("The option store names no disc; playing the disc found at " + roots[0]);
        out = tbd_disc_prefixes::of_root(roots[0], "");
        return true;
    }
    if (roots.empty())
        log_flow("The option store names no disc, and none was found in " + places.description());
    else
        log_flow("The option store names no disc, and several were found, so none is played: " + joined(roots, ", "));
    // The player's own warning only asks for the disc; the log says how to give it one.
    log_flow("To set a disc up, start the launcher (brimdisc-launcher) and choose the disc or write the demo disc, "
             "or run: brimdisc-tool setup DISC");
    return false;
}

} // namespace

bool tbd_option_is(const char* name, int wanted)
{
    int value = 0;
    return read_registry_int(brimdisc_registry_key, name, value) && value == wanted;
}

tbd_disc_prefixes tbd_disc_prefixes::of_root(const std::string& root, const std::string& language_prefix)
{
    std::string base = root;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const bool german = language_prefix.find("lang_german") != std::string::npos;
    return {base + "/lang_none/", base + (german ? "/lang_german/" : "/lang_english/"), base + "/movies/"};
}

tbd_disc_prefixes tbd_choose_prefixes(const tbd_disc_prefixes& stored, const tbd_disc_request& request)
{
    if (!request.disc.empty()) {
        log_flow("Playing the disc at " + request.disc + " for this run; the option store is not used for it");
        return tbd_disc_prefixes::of_root(request.disc, stored.lang_specific.value_or(""));
    }
    tbd_disc_prefixes chosen = stored;
    if (!request.search)
        return chosen;
    if (stored.empty())
        found_for_empty_store(request.places, chosen);
    else if (!is_present(stored))
        found_elsewhere(stored, request.places, chosen);
    return chosen;
}

std::vector<tbd_disc_source> tbd_sources_of(const tbd_disc_prefixes& prefixes, const std::string& resolution_tag,
                                            const std::string& movie_tag)
{
    std::vector<tbd_disc_source> sources;
    if (prefixes.lang_none)
        add_data(sources, *prefixes.lang_none, resolution_tag);
    if (prefixes.lang_specific)
        add_data(sources, *prefixes.lang_specific, resolution_tag);
    if (prefixes.movie)
        sources.push_back({false, *prefixes.movie + movie_tag});
    return sources;
}

tbd_disc_sources::tbd_disc_sources(const std::string& resolution_tag, const std::string& movie_tag,
                                   const tbd_disc_request& request)
{
    const tbd_disc_prefixes stored{read_prefix("data_lang_none"), read_prefix("data_lang_specific"),
                                   read_prefix("data_movie")};
    const tbd_disc_prefixes prefixes = tbd_choose_prefixes(stored, request);
    sources = tbd_sources_of(prefixes, resolution_tag, movie_tag);
    german = prefixes.lang_specific && prefixes.lang_specific->find("lang_german") != std::string::npos;
}
