// SPDX-License-Identifier: GPL-3.0-or-later
// setup: what the disc's own set-up program wrote into the registry on Windows, written into the
// option store: the data directories of a disc, the installation directory, and the launcher's
// three options when they are given. The disc is a directory, a disc image, or the one disc found
// on this machine.
#include "platform/files/tb_disc_locator.h"
#include "platform/files/tb_disc_setup.h"
#include "platform/system/tb_registry.h"
#include "tools/brimdisc_tool/tool_command.h"

#include <cstdio>
#include <vector>

namespace {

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

    tb_disc_setup setup{disc, language, startdir, resolution, colordepth, moviesize};
    tb_store_values written;
    std::string error;
    const bool done = tb_set_up_disc(setup, written, error);
    for (const auto& [name, value] : written)
        std::printf("%s = %s\n", name.c_str(), value.c_str());
    if (!done)
        return tool_fail(error);
    std::printf("written to %s\n", registry_store_path().c_str());
    return tool_ok;
}
