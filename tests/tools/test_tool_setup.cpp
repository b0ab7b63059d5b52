// SPDX-License-Identifier: GPL-3.0-or-later
// brimdisc-tool setup: a disc directory's data prefixes, the installation directory and the
// launcher's options in the option store, as the disc's own set-up program wrote them.
#include "platform/files/tb_disc_setup.h"
#include "platform/system/tb_registry.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_images.h"
#include "tests/support/fifo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

class tool_setup : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* set : {"lang_none", "lang_english", "lang_german", "movies"})
            fs::create_directories(dir.file("disc/") + set);
    }

    // The tool's setup with these words; it looks for discs only in the test's own mount table
    // and mount folder. What it printed goes to output; -1 when it did not end within timeout_ms.
    int setup(std::vector<std::string> args, int timeout_ms = 60000)
    {
        args.insert(args.begin(), {test_paths::binary_dir() + "/tools/brimdisc-tool", "setup"});
        child_options options;
        options.set_env = {"BRIMDISC_REGISTRY=" + store, "BRIMDISC_MOUNT_TABLE=" + dir.file("mountinfo"),
                           "BRIMDISC_MOUNT_FOLDERS=" + dir.file("media")};
        fs::remove(dir.file("setup-errors"));
        options.error_file = dir.file("setup-errors");
        const int code = run_and_capture(args, options, output, timeout_ms);
        output += dir.read("setup-errors");
        return code;
    }

    // Every value of the key that the player, launcher and cdstart read.
    std::map<std::string, std::string> values()
    {
        scoped_env env("BRIMDISC_REGISTRY", store);
        std::map<std::string, std::string> found;
        for (const char* name : {"data_lang_none", "data_lang_specific", "data_movie", "startdir", "option_resolution",
                                 "option_colordepth", "option_moviesize"}) {
            std::string value;
            if (read_registry_value(brimdisc_registry_key, name, value, 260))
                found[name] = value;
        }
        return found;
    }

    temp_dir dir;
    std::string output;
    const std::string store = dir.file("store/brimdisc.reg");
    // In the system's separators, as the store's prefixes are.
    static constexpr char sep = tb_prefix_separator;
    const std::string disc = (fs::canonical(dir.path()) / "disc").make_preferred().string() + tb_prefix_separator;
};

TEST_F(tool_setup, writes_the_data_prefixes_and_startdir_of_the_disc)
{
    ASSERT_EQ(setup({dir.file("disc")}), 0);
    const std::map<std::string, std::string> expected = {{"data_lang_none", disc + "lang_none" + sep},
                                                         {"data_lang_specific", disc + "lang_english" + sep},
                                                         {"data_movie", disc + "movies" + sep},
                                                         {"startdir", disc}};
    EXPECT_EQ(values(), expected);
}

TEST_F(tool_setup, german_and_the_launcher_options_when_asked)
{
    ASSERT_EQ(setup({"--language", "german", dir.file("disc/"), "--resolution", "1024", "--colordepth", "24",
                     "--moviesize", "2", "--startdir", dir.path()}),
              0);
    auto v = values();
    EXPECT_EQ(v["data_lang_specific"], disc + "lang_german" + sep);
    EXPECT_EQ(v["startdir"], fs::canonical(dir.path()).make_preferred().string() + sep);
    EXPECT_EQ(v["option_resolution"], "1024");
    EXPECT_EQ(v["option_colordepth"], "24");
    EXPECT_EQ(v["option_moviesize"], "2");
}

TEST_F(tool_setup, a_second_setup_replaces_the_language_and_keeps_the_options)
{
    ASSERT_EQ(setup({dir.file("disc"), "--language", "german", "--resolution", "1024"}), 0);
    ASSERT_EQ(setup({dir.file("disc")}), 0);
    auto v = values();
    EXPECT_EQ(v["data_lang_specific"], disc + "lang_english" + sep);
    EXPECT_EQ(v["option_resolution"], "1024");
}

// Nothing is written when the words or the directory do not fit.
TEST_F(tool_setup, refuses_what_does_not_fit_and_writes_nothing)
{
    struct refused {
        std::vector<std::string> args;
        int code;
    };
    const std::vector<refused> cases = {
        {{}, 1}, // no disc found where it looks
        {{dir.file("disc"), dir.file("disc")}, 2},
        {{dir.file("disc"), "--language", "french"}, 2},
        {{dir.file("disc"), "--resolution", "800"}, 2},
        {{dir.file("disc"), "--colordepth", "32"}, 2},
        {{dir.file("disc"), "--moviesize"}, 2},
        {{dir.file("disc"), "--speed", "3"}, 2},
        {{dir.path()}, 1},                                // no lang_none/ and movies/ there
        {{dir.file("disc/" + std::string(240, 'x'))}, 1}, // not a disc either
    };
    for (const refused& r : cases) {
        EXPECT_EQ(setup(r.args), r.code) << testing::PrintToString(r.args);
        EXPECT_FALSE(fs::exists(store)) << testing::PrintToString(r.args);
    }
}

TEST_F(tool_setup, refuses_prefixes_longer_than_the_player_reads)
{
    std::string deep = dir.file("disc2");
    while (deep.size() < 250)
        deep += "/" + std::string(20, 'd');
    for (const char* set : {"lang_none", "lang_english", "lang_german", "movies"})
        fs::create_directories(deep + "/" + set);
    EXPECT_EQ(setup({deep}), 1);
    EXPECT_FALSE(fs::exists(store));
}

// The values lead the player's own paths into the generated disc.
TEST_F(tool_setup, the_values_lead_into_the_demo_disc)
{
    ASSERT_FALSE(shared_disc().empty());
    ASSERT_EQ(setup({shared_disc()}), 0);
    auto v = values();
    for (const char* name : {"data_lang_none", "data_lang_specific"})
        for (const char* tail : {"res_640x480\\data\\", "res_1024x768\\data\\", "res_none\\data\\"}) {
            std::string path = v[name] + tail;
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_TRUE(fs::is_directory(path)) << path;
        }
    EXPECT_TRUE(fs::is_regular_file(v["data_movie"] + "res_small/mov_intro.avi"));
}

// Three set-ups at once, each giving one of the launcher's options, round after round: no run
// loses another's value, and no temporary file is left.
TEST_F(tool_setup, set_ups_at_once_keep_each_others_values)
{
    const std::vector<std::pair<std::string, std::string>> options = {
        {"--resolution", "1024"}, {"--colordepth", "24"}, {"--moviesize", "2"}};
    child_options child;
    child.set_env = {"BRIMDISC_REGISTRY=" + store};
    child.output_file = dir.file("setup-output");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(store);
        std::vector<std::unique_ptr<child_process>> runs;
        for (const auto& [name, value] : options)
            runs.push_back(std::make_unique<child_process>(
                test_paths::binary_dir() + "/tools/brimdisc-tool",
                std::vector<std::string>{"brimdisc-tool", "setup", dir.file("disc"), name, value}, child));
        for (auto& run : runs) {
            int code = -1;
            EXPECT_TRUE(run->wait(30000, code));
            EXPECT_EQ(code, 0);
        }
        auto v = values();
        EXPECT_EQ(v["option_resolution"], "1024");
        EXPECT_EQ(v["option_colordepth"], "24");
        EXPECT_EQ(v["option_moviesize"], "2");
        EXPECT_EQ(v["data_movie"], disc + "movies" + sep);
        for (const auto& entry : fs::directory_iterator(dir.file("store")))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// A disc image is set up as it is, read in place: the prefixes lead into the image, the
// installation directory is the one holding it, and the tool reads the disc's files through them.
TEST_F(tool_setup, sets_up_a_disc_image_of_every_kind)
{
    for (const char* set :
         {"lang_none/res_none/data/hello.txt", "lang_english/res_none/data/hello.txt", "movies/res_small/movie.txt"})
        dir.write(std::string("disc/") + set, std::string("from ") + set);
    const std::string base = fs::canonical(dir.path()).string() + "/";
    fs::create_directories(dir.file("images"));
    for (const image_variant& variant : image_variants) {
        SCOPED_TRACE(variant.name);
        fs::remove(store);
        std::string image;
        ASSERT_TRUE(
            write_image(dir.file("disc"), variant.kind, dir.file(std::string("images/") + variant.name), image));
        ASSERT_EQ(setup({image}), 0) << output;
        const std::string root = base + "images/" + fs::path(image).filename().string() + "/";
        const std::map<std::string, std::string> expected = {{"data_lang_none", root + "lang_none/"},
                                                             {"data_lang_specific", root + "lang_english/"},
                                                             {"data_movie", root + "movies/"},
                                                             {"startdir", base + "images/"}};
        EXPECT_EQ(values(), expected);
        // The language's files come before the neutral ones, as in the player.
        for (const auto& [name, from] : {std::pair{"hello.txt", "lang_english/res_none/data/hello.txt"},
                                         {"movie.txt", "movies/res_small/movie.txt"}}) {
            std::string text;
            child_options options;
            options.set_env = {"BRIMDISC_REGISTRY=" + store};
            EXPECT_EQ(run_and_capture({test_paths::binary_dir() + "/tools/brimdisc-tool", "cat", name, "--disc"},
                                      options, text, 60000),
                      0);
            EXPECT_EQ(text, std::string("from ") + from);
        }
    }
}

// Without a disc named, the one disc mounted (here a directory that the test's mount table says
// is an iso9660 mount) or below a mount folder is set up; several or none set up nothing.
TEST_F(tool_setup, finds_the_disc_itself_when_none_is_named)
{
    const std::string base = fs::canonical(dir.path()).string();
    fs::rename(dir.file("disc"), dir.file("cd rom"));
    dir.write("mountinfo", "22 1 0:21 / /proc rw - proc proc rw\n36 25 11:0 / " + base +
                               "/cd\\040rom ro,relatime shared:9 - iso9660 /dev/sr0 ro\n");
    ASSERT_EQ(setup({}), 0) << output;
    EXPECT_NE(output.find("found the disc at " + base + "/cd rom\n"), std::string::npos) << output;
    EXPECT_EQ(values()["data_lang_none"], base + "/cd rom/lang_none/");
    EXPECT_EQ(values()["startdir"], base + "/cd rom/");

    fs::remove(store);
    for (const char* set : {"lang_none", "lang_english", "movies"})
        fs::create_directories(dir.file("media/user/DISC/") + set);
    EXPECT_EQ(setup({}), 1);
    EXPECT_NE(output.find("several discs found, so none is set up; name the one to use:\n  " + base + "/cd rom\n  " +
                          base + "/media/user/DISC\n"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(store));

    fs::remove(dir.file("mountinfo"));
    fs::remove_all(dir.file("media"));
    EXPECT_EQ(setup({}), 1);
    EXPECT_NE(output.find("no disc found; looked in the iso9660 and udf mounts of " + dir.file("mountinfo") + ", " +
                          dir.file("media")),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(store));
}

// A cue sheet whose .bin is a pipe, and a pipe named like a sheet, are no discs; nothing waits
// for a pipe's other end, whether the image is named, found through the store or read from.
// Each run is bounded, so one that waits fails here instead of holding up the suite.
TEST_F(tool_setup, a_pipe_in_place_of_an_image_file_is_refused_without_waiting)
{
    fs::create_directories(dir.file("pipes"));
    ASSERT_TRUE(make_fifo(dir.file("pipes/disc.bin")));
    dir.write("pipes/disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    ASSERT_TRUE(make_fifo(dir.file("pipes/sheet.cue")));
    for (const char* image : {"pipes/disc.cue", "pipes/sheet.cue"}) {
        SCOPED_TRACE(image);
        EXPECT_EQ(setup({dir.file(image)}, 20000), 1) << output;
        EXPECT_NE(output.find(dir.file(image) + " is not a disc: it has no lang_none/ directory"), std::string::npos)
            << output;
        EXPECT_FALSE(fs::exists(store));
    }

    {
        scoped_env env("BRIMDISC_REGISTRY", store);
        for (const char* name : {"data_lang_none", "data_lang_specific", "data_movie"})
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, name, dir.file("pipes/disc.cue/lang_none/")));
    }
    child_options options;
    options.set_env = {"BRIMDISC_REGISTRY=" + store};
    options.error_file = dir.file("tool-errors");
    const std::string tool = test_paths::binary_dir() + "/tools/brimdisc-tool";
    std::string listed, read;
    EXPECT_EQ(run_and_capture({tool, "list", "--disc", "--no-builtin"}, options, listed, 20000), 0);
    EXPECT_EQ(listed, "");
    EXPECT_EQ(run_and_capture({tool, "cat", "hello.txt", "--disc"}, options, read, 20000), 1);
    EXPECT_NE(dir.read("tool-errors").find("hello.txt: no source has it"), std::string::npos)
        << dir.read("tool-errors");
}

// A mount table that is a pipe is no mount table: the tool goes on to the mount folders and sets
// up the disc it finds there, without waiting for the pipe.
TEST_F(tool_setup, a_mount_table_that_is_a_pipe_is_not_waited_for)
{
    ASSERT_TRUE(make_fifo(dir.file("mountinfo")));
    for (const char* set : {"lang_none", "lang_english", "movies"})
        fs::create_directories(dir.file("media/user/DISC/") + set);
    const std::string found = fs::canonical(dir.path()).string() + "/media/user/DISC";
    ASSERT_EQ(setup({}, 20000), 0) << output;
    EXPECT_NE(output.find("found the disc at " + found + "\n"), std::string::npos) << output;
    EXPECT_EQ(values()["data_lang_none"], found + "/lang_none/");
}

// A backslash in a disc's own path is part of a name: such a disc is set up like any other, a
// directory or an image, and the player's paths lead into it.
TEST_F(tool_setup, a_disc_whose_path_holds_a_backslash_is_set_up)
{
    dir.write("disc/lang_none/res_none/data/hello.txt", "from lang_none");
    dir.write("disc/lang_english/res_none/data/hello.txt", "from lang_english");
    const std::string base = fs::canonical(dir.path()).string() + "/";
    fs::rename(dir.file("disc"), dir.file("disc \\ x"));
    std::string image;
    fs::create_directories(dir.file("back\\slash"));
    ASSERT_TRUE(write_image(dir.file("disc \\ x"), image_kind::raw_cue, dir.file("back\\slash/disc \\ x"), image));
    const struct {
        std::string given, root;
    } discs[] = {{dir.file("disc \\ x"), base + "disc \\ x/"}, {image, base + "back\\slash/disc \\ x.cue/"}};
    for (const auto& d : discs) {
        SCOPED_TRACE(d.given);
        fs::remove(store);
        ASSERT_EQ(setup({d.given}), 0) << output;
        EXPECT_EQ(values()["data_lang_none"], d.root + "lang_none/");
        std::string text;
        child_options options;
        options.set_env = {"BRIMDISC_REGISTRY=" + store};
        EXPECT_EQ(run_and_capture({test_paths::binary_dir() + "/tools/brimdisc-tool", "cat", "hello.txt", "--disc"},
                                  options, text, 60000),
                  0);
        EXPECT_EQ(text, "from lang_english");
    }
}

} // namespace
