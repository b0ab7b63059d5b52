// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_setup.h"

#include "platform/files/tb_disc_locator.h"
#include "platform/files/tb_path_text.h"
#include "platform/system/tb_registry.h"

#include <filesystem>

namespace fs = std::filesystem;

// Links in the part of the path that exists are resolved, and a tail that does not exist is kept
// and only normalised, so the directory need not be there yet. Given "/media/disc" (no links), the
// result is "/media/disc/".
std::string tb_directory_prefix(const std::string& directory)
{
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(tb_path_from_text(directory), ec), ec);
    std::string text = tb_path_text(path.make_preferred());
    // A root ("D:\\", "/") ends in its separator already.
    if (text.empty() || text.back() != tb_prefix_separator)
        text += tb_prefix_separator;
    return text;
}

namespace {

// The player reads each value into 260 bytes, its terminating NUL included.
constexpr size_t longest_value = 259;

// Every value the set-up writes, or false with the reason.
bool values_for(const tb_disc_setup& setup, tb_store_values& values, std::string& error)
{
    const std::string& disc = setup.disc;
    // Checked for images as for directories, before any value is built; the first set found
    // missing is the one named in error.
    for (const std::string& set : {std::string("lang_none"), "lang_" + setup.language, std::string("movies")})
        if (!tb_disc_locator::holds_directory(disc, set)) {
            error = disc + " is not a disc: it has no " + set + "/ directory";
            return false;
        }
    // An image cannot be the installation directory; the directory that holds it is.
    std::error_code ec;
    const bool image = fs::is_regular_file(tb_path_from_text(disc), ec);
    // For an image the prefix runs through the image file itself, as in "/discs/a.iso/lang_none/",
    // a form tb_disk enters like a directory.
    const std::string root = tb_directory_prefix(disc);
    std::string startdir = setup.startdir;
    // A startdir given by the caller wins, for an image too.
    if (startdir.empty())
        startdir = image ? tb_path_text(fs::absolute(tb_path_from_text(disc), ec).parent_path()) : disc;
    values = {
        {"data_lang_none", root + "lang_none" + tb_prefix_separator},
        {"data_lang_specific", root + "lang_" + setup.language + tb_prefix_separator},
        {"data_movie", root + "movies" + tb_prefix_separator},
        {"startdir", tb_directory_prefix(startdir)},
    };
    for (const auto& [name, value] : {std::pair{"option_resolution", setup.resolution},
                                      {"option_colordepth", setup.colordepth},
                                      {"option_moviesize", setup.moviesize}})
        if (!value.empty())
            values.emplace_back(name, value);
    // Runs after the options are added, so they are measured too. A value of 259 bytes passes, as
    // its NUL makes 260; one of 260 is refused.
    for (const auto& [name, value] : values)
        if (value.size() > longest_value) {
            error = name + " would be " + std::to_string(value.size()) + " bytes; the player reads at most " +
                    std::to_string(longest_value);
            return false;
        }
    return true;
}

} // namespace

bool tb_set_up_disc(const tb_disc_setup& setup, tb_store_values& written, std::string& error)
{
    // Cleared before the checks, so a refused set-up does not leave an earlier call's values in
    // it.
    written.clear();
    tb_store_values values;
    if (!values_for(setup, values, error))
        return false;
    // Nothing is rolled back: if the third write fails, the first two stay in the store and are
    // the two listed in written.
    for (const auto& [name, value] : values) {
        if (!write_registry_value(brimdisc_registry_key, name, value)) {
            error = "cannot write " + name + " into " + registry_store_path();
            return false;
        }
        written.emplace_back(name, value);
    }
    return true;
}
