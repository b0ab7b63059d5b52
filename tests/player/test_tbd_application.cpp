// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_env.h"

#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "player/tbd_application.h"

#include <cstdlib>

namespace {

// Starts the application against an option store written for the test and checks what it makes of
// the values: screen size, first colour depth, language and the order of the data directories.
// BRIMDISC_REGISTRY points at a file in store_dir_ while a test runs. The application reads its
// options while it is constructed, so a test calls store() and sets builder_ or attempt_ok first,
// then builds the application and looks at its fields, at path_sources() and at the depths the
// fixture recorded.
class application_options : public engine_fixture {
protected:
    void SetUp() override
    {
        engine_fixture::SetUp();
        store_place_ = std::make_unique<scoped_env>("BRIMDISC_REGISTRY", store_dir_.file("brimdisc.reg"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the variable goes first, then the base fixture.
        store_place_.reset();
        engine_fixture::TearDown();
    }

    // Writes the store as a registry export would hold it; a null value is left out.
    void store(std::vector<std::pair<const char*, const char*>> values)
    {
        std::string text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\r\n";
        for (auto& [name, value] : values)
            if (value) {
                std::string escaped;
                for (const char* p = value; *p; ++p) {
                    if (*p == '\\' || *p == '"')
                        escaped += '\\';
                    escaped += *p;
                }
                text += std::string("\"") + name + "\"=\"" + escaped + "\"\r\n";
            }
        store_dir_.write("brimdisc.reg", text);
    }

    // The directories of the path sources, in search order.
    static std::vector<std::string> path_sources(tbd_application& app)
    {
        std::vector<std::string> dirs;
        for (tb_fileloader* loader : app.engine->interface->filesystem().loaders()) {
            // A pack is listed by a fixed word, as the tests check its place in the order and not
            // its name; loaders of other kinds are left out.
            if (auto path = dynamic_cast<tb_fileloader_path*>(loader))
                dirs.push_back(path->directory());
            else if (dynamic_cast<tb_fileloader_pack*>(loader))
                dirs.push_back("pack");
        }
        return dirs;
    }

    temp_dir store_dir_;
    std::unique_ptr<scoped_env> store_place_;
    // No screens unless a test builds its own.
    tbd_application::screen_builder_t builder_;
};

TEST_F(application_options, resolution_depth_and_movie_size)
{
    struct row {
        const char* resolution;
        const char* depth;
        const char* movie;
        int width, height, first_depth;
        const char* movie_dir;
    };
    // Numbers are read from the start of the text, past leading spaces and up to the first other
    // character: " 1024" gives 1024x768, "24 bits" tries 32 first and "2x" picks the large movies.
    // Other values, such as 800 or a depth of 32, end up like missing ones: 640x480, 16 first,
    // small movies.
    const row rows[] = {
        {"1024", "24", "2", 1024, 768, 32, "M/res_large\\"},
        {"800", "32", "1", 640, 480, 16, "M/res_small\\"},
        {"", "16", "0", 640, 480, 16, "M/res_small\\"},
        {"abc", "abc", "abc", 640, 480, 16, "M/res_small\\"},
        {nullptr, nullptr, nullptr, 640, 480, 16, "M/res_small\\"},
        {" 1024", "24 bits", "2x", 1024, 768, 32, "M/res_large\\"},
    };
    for (const row& r : rows) {
        store({{"option_resolution", r.resolution},
               {"option_colordepth", r.depth},
               {"option_moviesize", r.movie},
               {"data_movie", "M/"}});
        // Emptied for each row, so that front() below is the first depth this row's application
        // tried.
        attempted_depths_.clear();
        tbd_application app(factory_, builder_);
        ASSERT_TRUE(app.ok);
        EXPECT_EQ(app.screen_width, r.width) << (r.resolution ? r.resolution : "missing");
        EXPECT_EQ(app.screen_height, r.height);
        EXPECT_EQ(attempted_depths_.front(), r.first_depth) << (r.depth ? r.depth : "missing");
        EXPECT_EQ(path_sources(app).front(), r.movie_dir) << (r.movie ? r.movie : "missing");
    }
}

TEST_F(application_options, data_sources_are_searched_in_the_disc_order)
{
    store({{"option_resolution", "1024"},
           {"data_lang_none", "N\\"},
           {"data_lang_specific", "/cd/lang_english\\"},
           {"data_movie", "M\\"}});
    tbd_application app(factory_, builder_);
    ASSERT_TRUE(app.ok);
    EXPECT_TRUE(app.english);
    // The movies come first, then the specific language, then the neutral one; within a prefix
    // res_none goes before the resolution's folder, and a pack follows each data directory.
    // Prefixes are joined as stored, mixed slashes included. No movie size is stored, so the
    // movies are the small ones even at 1024.
    std::vector<std::string> expected = {"M\\res_small\\",
                                         "/cd/lang_english\\res_none\\data\\",
                                         "pack",
                                         "/cd/lang_english\\res_1024x768\\data\\",
                                         "pack",
                                         "N\\res_none\\data\\",
                                         "pack",
                                         "N\\res_1024x768\\data\\",
                                         "pack"};
    EXPECT_EQ(path_sources(app), expected);
}

TEST_F(application_options, german_only_for_the_exact_lower_case_text)
{
    // The bool is the expected english flag. The text counts anywhere in the prefix, so
    // "x_lang_germanic\" is German too, while capitals leave the application English.
    const std::pair<const char*, bool> rows[] = {
        {"/cd/lang_german/", false}, {"/cd/LANG_GERMAN/", true}, {"x_lang_germanic\\", false}};
    for (auto& [prefix, english] : rows) {
        store({{"data_lang_specific", prefix}});
        tbd_application app(factory_, builder_);
        ASSERT_TRUE(app.ok);
        EXPECT_EQ(app.english, english) << prefix;
    }
}

TEST_F(application_options, without_any_values_the_application_still_starts)
{
    bool built = false;
    // The constructor calls the builder, with the engine already made; built shows that the call
    // took place.
    builder_ = [&](tbd_application& app) {
        built = true;
        EXPECT_NE(app.engine, nullptr);
    };
    tbd_application app(factory_, builder_);
    EXPECT_TRUE(app.ok);
    EXPECT_TRUE(built);
    EXPECT_EQ(path_sources(app), std::vector<std::string>{});
}

TEST_F(application_options, a_prefix_longer_than_its_buffer_counts_as_missing)
{
    std::string long_prefix(259, 'x'); // 259 bytes and the NUL fill 260
    std::string too_long(260, 'y');
    // The 259-byte prefix is used whole. The 260-byte one leaves no room for the NUL and is
    // dropped rather than cut short, so its four sources are absent from the list below.
    store({{"data_movie", long_prefix.c_str()}, {"data_lang_none", too_long.c_str()}});
    tbd_application app(factory_, builder_);
    ASSERT_TRUE(app.ok);
    EXPECT_EQ(path_sources(app), std::vector<std::string>{long_prefix + "res_small\\"});
}

TEST_F(application_options, no_display_mode_means_not_ok)
{
    attempt_ok = [](const interface_settings&) { return false; };
    tbd_application app(factory_, builder_);
    EXPECT_FALSE(app.ok);
    // With each attempt refused, the three depths are tried once before the application gives up.
    EXPECT_EQ(attempted_depths_.size(), 3u);
}

} // namespace
