// brimdisc-tool setup: a disc directory's data prefixes, the installation directory and the
// launcher's options in the option store, as the disc's own set-up program wrote them.
#include "child_process.h"
#include "demo_disc_fixture.h"
#include "scoped_env.h"
#include "tb_registry.h"
#include "temp_dir.h"
#include "test_paths.h"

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

    int setup(std::vector<std::string> args)
    {
        args.insert(args.begin(), {test_paths::binary_dir() + "/tools/brimdisc-tool", "setup"});
        return run_program(args, "BRIMDISC_REGISTRY=" + store);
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
    const std::string store = dir.file("store/brimdisc.reg");
    const std::string disc = fs::canonical(dir.path()).string() + "/disc/";
};

TEST_F(tool_setup, writes_the_data_prefixes_and_startdir_of_the_disc)
{
    ASSERT_EQ(setup({dir.file("disc")}), 0);
    const std::map<std::string, std::string> expected = {{"data_lang_none", disc + "lang_none/"},
                                                         {"data_lang_specific", disc + "lang_english/"},
                                                         {"data_movie", disc + "movies/"},
                                                         {"startdir", disc}};
    EXPECT_EQ(values(), expected);
}

TEST_F(tool_setup, german_and_the_launcher_options_when_asked)
{
    ASSERT_EQ(setup({"--language", "german", dir.file("disc/"), "--resolution", "1024", "--colordepth", "24",
                     "--moviesize", "2", "--startdir", dir.path()}),
              0);
    auto v = values();
    EXPECT_EQ(v["data_lang_specific"], disc + "lang_german/");
    EXPECT_EQ(v["startdir"], fs::canonical(dir.path()).string() + "/");
    EXPECT_EQ(v["option_resolution"], "1024");
    EXPECT_EQ(v["option_colordepth"], "24");
    EXPECT_EQ(v["option_moviesize"], "2");
}

TEST_F(tool_setup, a_second_setup_replaces_the_language_and_keeps_the_options)
{
    ASSERT_EQ(setup({dir.file("disc"), "--language", "german", "--resolution", "1024"}), 0);
    ASSERT_EQ(setup({dir.file("disc")}), 0);
    auto v = values();
    EXPECT_EQ(v["data_lang_specific"], disc + "lang_english/");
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
        {{}, 2},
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
        EXPECT_EQ(v["data_movie"], disc + "movies/");
        for (const auto& entry : fs::directory_iterator(dir.file("store")))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

} // namespace
