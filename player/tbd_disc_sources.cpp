#include "tbd_disc_sources.h"

#include "tb_registry.h"

namespace {

// Directory prefixes are at most 260 bytes, with the terminating NUL.
const size_t prefix_capacity = 260;

bool read_prefix(const char* name, std::string& out)
{
    return read_registry_value(brimdisc_registry_key, name, out, prefix_capacity);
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

} // namespace

bool tbd_option_is(const char* name, int wanted)
{
    int value = 0;
    return read_registry_int(brimdisc_registry_key, name, value) && value == wanted;
}

tbd_disc_sources::tbd_disc_sources(const std::string& resolution_tag, const std::string& movie_tag)
{
    std::string prefix;
    if (read_prefix("data_lang_none", prefix))
        add_data(sources, prefix, resolution_tag);
    if (read_prefix("data_lang_specific", prefix)) {
        german = prefix.find("lang_german") != std::string::npos;
        add_data(sources, prefix, resolution_tag);
    }
    if (read_prefix("data_movie", prefix))
        sources.push_back({false, prefix + movie_tag});
}
