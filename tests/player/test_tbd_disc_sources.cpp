// SPDX-License-Identifier: GPL-3.0-or-later
// Which disc a run plays: the one the option store names, the one given for the run, or the one
// found on the machine where the store names none or names one that is not there (moved to
// another mount point, or written on Windows with a drive letter). The store is never changed.
#include "platform/system/tb_registry.h"
#include "player/tbd_disc_sources.h"
#include "tests/support/scoped_env.h"
#include "tests/support/work_dir_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Lays out a small machine in the work directory and checks which directories tbd_disc_sources
// picks on it. Discs are plain folder trees: those under root_/media can be found by searching,
// others only by being named. A test makes discs, writes the store and adjusts request_, then
// calls sources(), which decides afresh from all three. chosen() cuts the result down to three
// names, which are compared with those from of() or of_root(), and the log tells why a disc was
// picked.
class disc_choice : public work_dir_test {
protected:
    void SetUp() override
    {
        work_dir_test::SetUp();
        // Paths are compared as text further down, so symbolic links in the work directory's own
        // path are resolved once here.
        root_ = fs::canonical(dir_.path()).string();
        request_.search = true;
        // No test writes this file, so the discs really mounted on the machine running the tests
        // are not read from a mount table.
        request_.places.mount_table = dir_.file("no mountinfo");
        request_.places.mount_folders = {root_ + "/media"};
    }

    void make_disc(const std::string& root,
                   const std::vector<std::string>& sets = {"lang_none", "lang_english", "lang_german", "movies"})
    {
        // create_directories makes the parents as well, so a set may be a nested path such as
        // "brimdisc/lang_none".
        for (const std::string& set : sets)
            fs::create_directories(root + "/" + set);
    }
    void store(const std::vector<std::pair<std::string, std::string>>& values)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // values written so far.
        for (const auto& [name, value] : values)
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, name, value));
    }

    // The first source of each prefix (its resolution's pack series) and the movie directory.
    std::vector<std::string> chosen(const tbd_disc_sources& disc) const
    {
        std::vector<std::string> names;
        // A language prefix takes four entries, so indices 0, 4 and 8 are the neutral prefix, the
        // specific one and the movie directory. With no sources the result is empty.
        for (size_t i = 0; i < disc.sources.size(); i += 4)
            names.push_back(disc.sources[i].name);
        return names;
    }
    static std::vector<std::string> of(const std::string& none, const std::string& specific, const std::string& movie)
    {
        // The prefixes are joined as they are, without adding a separator, so they have to bring
        // their own trailing slash.
        return {none + "res_640x480\\data", specific + "res_640x480\\data", movie + "res_small\\"};
    }
    std::vector<std::string> of_root(const std::string& root, const std::string& language = "lang_english") const
    {
        return of(root + "/lang_none/", root + "/" + language + "/", root + "/movies/");
    }
    tbd_disc_sources sources() const { return tbd_disc_sources("res_640x480", "res_small\\", request_); }
    // A disc's root as the locator finds it: in the system's own form ("\\" between the parts on
    // Windows).
    std::string found(const std::string& below_root) const
    {
        return fs::path(root_ + "/" + below_root).make_preferred().string();
    }

    std::string root_;
    // The initializer uses dir_, which belongs to the base class and so exists before this member
    // is built.
    scoped_env store_env_{"BRIMDISC_REGISTRY", dir_.file("store/brimdisc.reg")};
    tbd_disc_request request_;
};

TEST_F(disc_choice, a_store_without_prefixes_plays_the_one_disc_found_and_stays_as_it_is)
{
    make_disc(root_ + "/media/cdrom");
    store({{"option_resolution", "640"}});
    const std::string before = dir_.read("store/brimdisc.reg");

    const tbd_disc_sources disc = sources();
    EXPECT_EQ(chosen(disc), of_root(found("media/cdrom")));
    // The disc holds both languages; with none named in the store, English is taken.
    EXPECT_FALSE(disc.german);
    EXPECT_NE(log().find("LOG_FLOW: The option store names no disc; playing the disc found at " + found("media/cdrom") +
                         "\n"),
              std::string::npos)
        << log();
    EXPECT_EQ(dir_.read("store/brimdisc.reg"), before);
}

TEST_F(disc_choice, a_store_without_prefixes_plays_nothing_when_none_or_several_are_found)
{
    EXPECT_TRUE(sources().sources.empty());
    // The places' description is the locator's own (tested there).
    EXPECT_NE(
        log().find("The option store names no disc, and none was found in " + request_.places.description() + "\n"),
        std::string::npos)
        << log();

    make_disc(root_ + "/media/a");
    make_disc(root_ + "/media/b");
    // Two complete discs are as good as none: the choice is left open, and the log names both.
    EXPECT_TRUE(sources().sources.empty());
    EXPECT_NE(log().find("several were found, so none is played: " + found("media/a") + ", " + found("media/b") + "\n"),
              std::string::npos)
        << log();
    // This test stores nothing, so the file would exist only if choosing a disc had written it.
    EXPECT_FALSE(fs::exists(dir_.file("store/brimdisc.reg")));
}

TEST_F(disc_choice, without_searching_only_the_store_counts)
{
    make_disc(root_ + "/media/cdrom");
    request_.search = false;
    EXPECT_TRUE(sources().sources.empty());
    EXPECT_EQ(log(), "");
}

TEST_F(disc_choice, a_disc_that_is_there_is_played_whatever_else_is_found)
{
    // Empty prefixes name the current directory: they are there too.
    make_disc(root_ + "/media/cdrom");
    store({{"data_lang_none", ""}, {"data_lang_specific", ""}, {"data_movie", ""}});
    EXPECT_EQ(chosen(sources()), of("", "", ""));
    EXPECT_EQ(log().find("LOG_FLOW"), std::string::npos) << log();

    make_disc(root_ + "/disc");
    store({{"data_lang_none", root_ + "/disc/lang_none/"},
           {"data_lang_specific", root_ + "/disc/lang_german/"},
           {"data_movie", root_ + "/disc/movies/"}});
    // The complete disc at media/cdrom is still there and could be found, but the stored one
    // exists and so wins without a message.
    const tbd_disc_sources disc = sources();
    EXPECT_EQ(chosen(disc), of_root(root_ + "/disc", "lang_german"));
    EXPECT_TRUE(disc.german);
    EXPECT_EQ(log().find("LOG_FLOW"), std::string::npos) << log();
}

// The same disc is the one found that holds every directory the store names below its root; a
// store written on Windows names them below a drive letter.
TEST_F(disc_choice, a_disc_that_is_gone_is_played_where_the_same_disc_is_found)
{
    struct row {
        const char* what;
        // Kept in the order neutral, specific, movie: the checks below take the entries by index,
        // and the log names the first.
        std::vector<std::pair<std::string, std::string>> stored;
        std::vector<std::string> found_sets; // of the one disc found, at media/cdrom
        // The prefixes played, below the disc found; empty: the stored ones.
        std::vector<std::string> played;
    };
    const std::string gone = "/no/such/mount/";
    // Names are matched without regard to case, but the stored spelling is played: "D:\lang_none\"
    // fits the folder LANG_NONE and gives "lang_none/", and "d:\MOVIES\" fits movies and gives
    // "MOVIES/". Folders below the drive letter are kept, so "E:\brimdisc\lang_none\" gives
    // "brimdisc/lang_none/" although the disc has a lang_none at its root too. In the last row
    // lang_german is missing, and one missing directory is enough to turn the found disc down.
    const row rows[] = {
        {"moved to another mount point",
         {{"data_lang_none", gone + "lang_none/"},
          {"data_lang_specific", gone + "lang_german/"},
          {"data_movie", gone + "movies/"}},
         {"lang_none", "lang_german", "movies"},
         {"lang_none/", "lang_german/", "movies/"}},
        {"drive letters",
         {{"data_lang_none", "D:\\lang_none\\"},
          {"data_lang_specific", "D:\\lang_german\\"},
          {"data_movie", "d:\\MOVIES\\"}},
         {"LANG_NONE", "lang_german", "movies"},
         {"lang_none/", "lang_german/", "MOVIES/"}},
        {"a drive letter and a folder below the disc's root",
         {{"data_lang_none", "E:\\brimdisc\\lang_none\\"},
          {"data_lang_specific", "E:\\brimdisc\\lang_german\\"},
          {"data_movie", "E:\\brimdisc\\movies\\"}},
         {"brimdisc/lang_none", "brimdisc/lang_german", "brimdisc/movies", "lang_none"},
         {"brimdisc/lang_none/", "brimdisc/lang_german/", "brimdisc/movies/"}},
        {"the disc found lacks a directory the store names",
         {{"data_lang_none", gone + "lang_none/"},
          {"data_lang_specific", gone + "lang_german/"},
          {"data_movie", gone + "movies/"}},
         {"lang_none", "lang_english", "movies"},
         {}},
    };
    for (const row& r : rows) {
        // Without this the directories of earlier rows would pile up, and the last row would find
        // the lang_german it has to lack. The log is removed as well, since that row expects no
        // message in it.
        fs::remove_all(root_ + "/media");
        fs::remove(dir_.file("log.txt"));
        make_disc(root_ + "/media/cdrom", r.found_sets);
        store(r.stored);
        const std::string before = dir_.read("store/brimdisc.reg");

        const tbd_disc_sources disc = sources();
        // The language comes from the stored prefix, so this holds even in the row where no disc
        // is found to match.
        EXPECT_TRUE(disc.german) << r.what;
        if (!r.played.empty()) {
            const std::string base = found("media/cdrom") + "/";
            EXPECT_EQ(chosen(disc), of(base + r.played[0], base + r.played[1], base + r.played[2])) << r.what;
            EXPECT_NE(log().find("The disc the option store names is not at " + r.stored[0].second +
                                 "; playing the same disc found at " + found("media/cdrom") + "\n"),
                      std::string::npos)
                << r.what << "\n"
                << log();
        } else {
            // With no matching disc the stored prefixes are used unchanged, although nothing is
            // there, and nothing is logged about it.
            EXPECT_EQ(chosen(disc), of(r.stored[0].second, r.stored[1].second, r.stored[2].second)) << r.what;
            EXPECT_EQ(log().find("LOG_FLOW"), std::string::npos) << r.what << "\n" << log();
        }
        EXPECT_EQ(dir_.read("store/brimdisc.reg"), before) << r.what;
    }
}

TEST_F(disc_choice, a_disc_given_for_the_run_is_played_in_the_stores_language)
{
    make_disc(root_ + "/disc");
    make_disc(root_ + "/given");
    store({{"data_lang_none", root_ + "/disc/lang_none/"},
           {"data_lang_specific", root_ + "/disc/lang_german/"},
           {"data_movie", root_ + "/disc/movies/"}});
    request_.disc = root_ + "/given";
    const tbd_disc_sources disc = sources();
    // The stored disc exists as well, but the given one goes first. Only the root is replaced:
    // lang_german is taken over from the store, where a disc found without stored prefixes would
    // be played in English.
    EXPECT_EQ(chosen(disc), of_root(root_ + "/given", "lang_german"));
    EXPECT_NE(log().find("Playing the disc at " + root_ + "/given for this run"), std::string::npos) << log();
}

} // namespace
