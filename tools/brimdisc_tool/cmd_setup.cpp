// SPDX-License-Identifier: GPL-3.0-or-later
// setup: what the disc's own set-up program wrote into the registry on Windows, written into the
// option store: the data directories of a disc, the installation directory, and the launcher's
// three options when they are given. The disc is a directory, a disc image, or the one disc found
// on this machine.
#include "platform/files/tb_disc_locator.h"
#include "platform/system/tb_registry.h"
#include "tools/brimdisc_tool/tool_command.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The player reads each value into 260 bytes, its terminating NUL included.
constexpr size_t longest_value = 259;

// The directory as an absolute path that ends in a separator: the player joins the next path
// element to a prefix without one of its own.
std::string prefix_of(const std::string& directory)
{
    std::error_code ec;
    std::string text = fs::weakly_canonical(fs::absolute(directory, ec), ec).string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// "--name VALUE" with VALUE one of the choices; true when absent. False with args.error set when
// the value is not one of them.
bool take_choice(tool_args& args, const std::string& name, const std::vector<std::string>& choices, std::string& value)
{
    if (!args.take_value(name, value))
        return true;
    for (const std::string& c : choices)
        if (value == c)
            return true;
    args.error = name + " takes " + choices[0] + " or " + choices[1] + ", not \"" + value + "\"";
    return false;
}

// The disc named, else the one disc found; false after saying why there is none.
bool choose_disc(const std::vector<std::string>& named, std::string& disc, int& exit_code)
{
    if (!named.empty()) {
        disc = named[0];
        return true;
    }
    const tb_disc_places places = tb_disc_places::from_environment();
    const std::vector<std::string> found = tb_disc_locator::find(places);
    if (found.size() == 1) {
        disc = found[0];
        std::printf("found the disc at %s\n", disc.c_str());
        return true;
    }
    if (found.empty()) {
        exit_code = tool_fail("no disc found; looked in " + places.description() +
                              ". Name the disc: brimdisc-tool setup DIRECTORY|IMAGE");
        return false;
    }
    std::string list;
    for (const std::string& root : found)
        list += "\n  " + root;
    exit_code = tool_fail("several discs found, so none is set up; name the one to use:" + list);
    return false;
}

} // namespace

int run_setup(tool_args& args)
{
    std::string language = "english", startdir, resolution, colordepth, moviesize;
    std::vector<std::string> named;
    args.take_value("--startdir", startdir);
    const bool fits = take_choice(args, "--language", {"english", "german"}, language) &&
                      take_choice(args, "--resolution", {"640", "1024"}, resolution) &&
                      take_choice(args, "--colordepth", {"16", "24"}, colordepth) &&
                      take_choice(args, "--moviesize", {"1", "2"}, moviesize) && args.positional(named);
    if (!fits || named.size() > 1)
        return tool_fail(!args.error.empty() ? args.error : "setup takes one disc, a directory or an image",
                         tool_usage);
    std::string disc;
    int exit_code = tool_ok;
    if (!choose_disc(named, disc, exit_code))
        return exit_code;

    for (const std::string& set : {std::string("lang_none"), "lang_" + language, std::string("movies")})
        if (!tb_disc_locator::holds_directory(disc, set))
            return tool_fail(disc + " is not a disc: it has no " + set + "/ directory");

    // An image cannot be the installation directory; the directory that holds it is.
    const bool image = fs::is_regular_file(disc);
    const std::string root = prefix_of(disc);
    if (startdir.empty())
        startdir = image ? fs::absolute(disc).parent_path().string() : disc;
    std::vector<std::pair<std::string, std::string>> values = {
        {"data_lang_none", root + "lang_none/"},
        {"data_lang_specific", root + "lang_" + language + "/"},
        {"data_movie", root + "movies/"},
        {"startdir", prefix_of(startdir)},
    };
    for (const auto& [name, value] : {std::pair{"option_resolution", resolution},
                                      {"option_colordepth", colordepth},
                                      {"option_moviesize", moviesize}})
        if (!value.empty())
            values.emplace_back(name, value);
    // Checked before anything is written, so a refused set-up leaves the store as it was.
    for (const auto& [name, value] : values)
        if (value.size() > longest_value)
            return tool_fail(name + " would be " + std::to_string(value.size()) + " bytes; the player reads at most " +
                             std::to_string(longest_value));

    for (const auto& [name, value] : values) {
        if (!write_registry_value(brimdisc_registry_key, name, value))
            return tool_fail("cannot write " + name + " into " + registry_store_path());
        std::printf("%s = %s\n", name.c_str(), value.c_str());
    }
    std::printf("written to %s\n", registry_store_path().c_str());
    return tool_ok;
}
