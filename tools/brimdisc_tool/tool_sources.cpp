// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/tool_sources.h"

#include "files/tb_fileloader_mem.h"
#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "platform/files/tb_disk.h"
#include "platform/system/tb_registry.h"
#include "player/tbd_builtin_files.h"
#include "player/tbd_disc_sources.h"
#include "tools/brimdisc_tool/tool_command.h"

#include <algorithm>

// Builds the stack of loaders through which a command reads files and tells which source serves a
// name. take() registers sources from the lowest priority to the highest: built-in files, the disc
// of the option store, then --dir and --pack in the order given, the last being searched first. A
// disc given by its root comes in through add_root() instead, without any options. Both ways end
// in add(), which keeps the lookup, the descriptions and the ownership in step; search_order(),
// names() and label_for() then work from the descriptions.
std::string tool_sources::help()
{
    return "sources (the last one given is searched first, as the player searches the last\n"
           "added first):\n"
           "  --dir DIRECTORY   a data directory; names are looked up in it without regard\n"
           "                    to letter case\n"
           "  --pack BASE       the archives BASE00.pak, BASE01.pak, ... up to the first\n"
           "                    one missing\n"
           "  --disc            the disc's sources from the option store (the file\n"
           "                    BRIMDISC_REGISTRY names, else\n"
           "                    " +
           registry_store_path() +
           "),\n"
           "                    registered before the others exactly as the player\n"
           "                    registers them\n"
           "  --resolution 640|1024, --movie-size 1|2\n"
           "                    the data and movie variants for --disc; by default the\n"
           "                    option store's\n"
           "  --no-builtin      leave out the files built into the player (its font)\n";
}

// The type must match the loader's real class, because names() and label_for() cast by it.
void tool_sources::add(std::unique_ptr<tb_fileloader> loader, const std::string& label, kind type)
{
    // files_ and sources_ hold the plain pointer while owned_ keeps the object alive. Both must
    // get it before the move below, which leaves loader null. files_ is declared after owned_ and
    // so is destroyed before the loaders it points to.
    files_.add_loader(loader.get());
    sources_.push_back({label, loader.get(), type});
    owned_.push_back(std::move(loader));
}

bool tool_sources::take(tool_args& args, std::string& error)
{
    if (!args.take_flag("--no-builtin")) {
        // The built-in files are registered first, so every disc source overrides them.
        auto memory = std::make_unique<tb_fileloader_mem>();
        for (const tbd_builtin_file& file : tbd_builtin_files())
            memory->add_file(file.name, file.data, file.size);
        add(std::move(memory), "built-in", kind::builtin);
    }
    // Comes before --dir and --pack so that those are searched ahead of the disc, wherever --disc
    // stands among the words.
    if (!add_disc(args, error))
        return false;
    // Both names are taken in one call to keep their order relative to each other: with "--pack A
    // --dir B", B is searched before A. Two calls would lose that.
    for (const auto& [option, value] : args.take_ordered({"--dir", "--pack"})) {
        ++disc_sources_;
        if (option == "--pack") {
            add(std::make_unique<tb_fileloader_pack>(value), value, kind::pack);
            continue;
        }
        // A directory is a prefix joined by concatenation; give it the separator it needs.
        std::string prefix = value;
        // "data" becomes "data/", and a prefix already ending in either separator is kept. The
        // empty test comes first because back() needs at least one character.
        if (prefix.empty() || (prefix.back() != '/' && prefix.back() != '\\'))
            prefix += '/';
        add(std::make_unique<tb_fileloader_path>(prefix), prefix, kind::directory);
    }
    // Also catches a missing value of --resolution or --movie-size, which add_disc() leaves in
    // args.error.
    if (!args.error.empty()) {
        error = args.error;
        return false;
    }
    return true;
}

int tool_sources::take_with_words(tool_args& args, size_t count, const std::string& usage,
                                  std::vector<std::string>& words)
{
    std::string error;
    // Source options have to be gone before positional() runs, or it would call them unknown. A
    // command's own options must be taken before this call for the same reason. With count 2,
    // "a.bmp out.ppm --dir data" leaves the two words wanted.
    if (!take(args, error))
        return tool_fail(error, tool_usage);
    if (!args.positional(words))
        return tool_fail(args.error, tool_usage);
    if (words.size() != count)
        return tool_fail(usage, tool_usage);
    return tool_ok;
}

int tool_sources::read(const std::string& name, std::string& bytes)
{
    tb_file* file = files_.open(name);
    // A name that no source has and a file that is there but fails to read get separate messages;
    // both return tool_failed.
    if (!file->exists())
        return tool_fail(name + ": no source has it");
    if (!file->Read(bytes, 0, -1))
        return tool_fail(name + ": found but it cannot be read (a damaged archive entry?)");
    return tool_ok;
}

bool tool_sources::add_disc(tool_args& args, std::string& error)
{
    std::string resolution, movie_size;
    // Both values are taken even without --disc, so that their misuse gets its own message instead
    // of "unknown option". error has to come in empty, since its state decides the result in that
    // case.
    bool has_resolution = args.take_value("--resolution", resolution);
    bool has_movie_size = args.take_value("--movie-size", movie_size);
    if (!args.take_flag("--disc")) {
        if (has_resolution || has_movie_size)
            error = "--resolution and --movie-size go with --disc";
        return error.empty();
    }
    if ((has_resolution && resolution != "640" && resolution != "1024") ||
        (has_movie_size && movie_size != "1" && movie_size != "2")) {
        error = "--resolution takes 640 or 1024, --movie-size 1 or 2";
        return false;
    }
    // The command line wins over the option store: "--resolution 640" selects res_640x480 even
    // when the store says 1024. Without the option, a store value that does not match selects the
    // smaller variant.
    bool large_screen = has_resolution ? resolution == "1024" : tbd_option_is("option_resolution", 1024);
    bool large_movies = has_movie_size ? movie_size == "2" : tbd_option_is("option_moviesize", 2);
    std::string resolution_tag = large_screen ? "res_1024x768" : "res_640x480";
    std::string movie_tag = large_movies ? "res_large\\" : "res_small\\";

    if (!add_player_sources(tbd_disc_sources(resolution_tag, movie_tag).sources)) {
        error = "the option store " + registry_store_path() + " names no data directories";
        return false;
    }
    return true;
}

bool tool_sources::add_player_sources(const std::vector<tbd_disc_source>& sources)
{
    // Only sources added by this call count. With one built-in source before and three added,
    // disc_sources_ grows by 3 and the result is true.
    size_t before = sources_.size();
    // The sources are opened by the names the player uses; they are shown as paths of this system.
    for (const tbd_disc_source& s : sources) {
        const std::string label = tb_disk::native_path(s.name);
        if (s.pack)
            add(std::make_unique<tb_fileloader_pack>(s.name), label, kind::pack);
        else
            add(std::make_unique<tb_fileloader_path>(s.name), label, kind::directory);
    }
    disc_sources_ += sources_.size() - before;
    return sources_.size() > before;
}

// The variant tags are spelled as in add_disc(), the movie tag with its trailing backslash and the
// resolution tag without; keep both places alike.
std::vector<tbd_disc_source> tool_sources::sources_of(const std::string& root, const disc_variant& variant)
{
    const tbd_disc_prefixes prefixes = tbd_disc_prefixes::of_root(root, variant.german ? "lang_german" : "");
    return tbd_sources_of(prefixes, variant.large_screen ? "res_1024x768" : "res_640x480",
                          variant.large_movies ? "res_large\\" : "res_small\\");
}

void tool_sources::add_root(const std::string& root, const disc_variant& variant)
{
    add_player_sources(sources_of(root, variant));
}

// A disc with both language directories gives 8 variants, one with a single language 4, and one
// with neither an empty list.
std::vector<tool_sources::disc_variant> tool_sources::variants_of(const std::string& root)
{
    std::vector<disc_variant> variants;
    for (bool german : {false, true}) {
        if (!tb_disc_locator::holds_directory(root, german ? "lang_german" : "lang_english"))
            continue;
        for (bool large_screen : {false, true})
            for (bool large_movies : {false, true})
                variants.push_back({german, large_screen, large_movies});
    }
    return variants;
}

// The pointers lead into sources_, so adding a source afterwards may invalidate them.
std::vector<const tool_sources::source*> tool_sources::search_order() const
{
    std::vector<const source*> order;
    for (auto it = sources_.rbegin(); it != sources_.rend(); ++it)
        order.push_back(&*it);
    return order;
}

std::vector<std::string> tool_sources::names(const source& s) const
{
    std::vector<std::string> names;
    if (s.type == kind::builtin) {
        for (const tbd_builtin_file& file : tbd_builtin_files())
            names.push_back(file.name);
    } else if (s.type == kind::pack) {
        // All archives of the series are gathered, so a name may come up several times.
        const auto& series = static_cast<const tb_fileloader_pack&>(*s.loader);
        for (uint32_t i = 0; i < series.count(); ++i)
            for (const tb_pack_archive::entry& e : series.archive(i).entries())
                names.push_back(e.name);
    } else {
        static_cast<const tb_fileloader_path&>(*s.loader).list(names);
    }
    // unique() drops only neighbouring duplicates and therefore needs the sorted order. Spellings
    // that differ in letter case both stay.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string tool_sources::label_for(const source& s, const std::string& name) const
{
    if (s.type != kind::pack)
        return s.label;
    // A negative number means that no archive of the series has the name; the label of the series
    // then stands in.
    int number = static_cast<const tb_fileloader_pack&>(*s.loader).archive_of(name);
    return number < 0 ? s.label : tb_fileloader_pack::archive_name(s.label, uint32_t(number));
}
