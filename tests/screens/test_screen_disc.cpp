// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture, sound and movie that the screens name is on the demo disc, found through the
// sources the player registers, in both resolutions, both languages and both movie sizes.
#include "files/tb_file.h"
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx.h"
#include "platform/system/tb_registry.h"
#include "screens/screen_map.h"
#include "screens/screen_tree.h"
#include "tests/screens/screen_fixture.h"
#include "tests/tools/demo_disc_fixture.h"

namespace {

struct disc_setting {
    int width, height;
    const char* language;
    const char* movie_size;
};

void PrintTo(const disc_setting& s, std::ostream* out)
{
    *out << s.width << "x" << s.height << " " << s.language << " movie size " << s.movie_size;
}

class screens_on_the_disc : public screen_fixture, public ::testing::WithParamInterface<disc_setting> {};

TEST_P(screens_on_the_disc, every_file_the_screens_name_is_there)
{
    const disc_setting& s = GetParam();
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_none", disc + "/lang_none/"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_specific", disc + "/" + s.language + "/"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", disc + "/movies/"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", s.movie_size));
    start(s.width, s.height, build_screen_tree);
    tb_filesystem& files = engine().interface->filesystem();
    std::vector<std::string> names;
    for (tb_gfx_texture* texture : engine().interface->gfx()->textures)
        if (texture->file() && texture->file()->name().rfind("gfx/general.", 0) != 0)
            names.push_back(texture->file()->name());
    // start 1, menu 2, vel sheet 21, hidden 3, quiz intro 5, exit 11, two sheets 9 each, masks 15,
    // quiz 52, cursor 1.
    EXPECT_EQ(names.size(), 129u);
    names.insert(names.end(), platform().opened_movies.begin(), platform().opened_movies.end());
    EXPECT_EQ(platform().opened_movies.size(), 12u + 6u + 3u);
    names.push_back("sfx/ambient.wav");
    for (const std::string& name : names)
        EXPECT_TRUE(files.open(name)->exists()) << name;
    // Every screen found its config.ini: none is left without children.
    for (const screen_row& row : screen_map) {
        if (row.kind != screen_kind::picture)
            continue;
        // The menu's children are in its picture.
        const std::string screen = screen_path(row.id) + (row.id == screen_id::tm01 ? "/superbitmap" : "");
        ASSERT_NE(node(screen), nullptr) << screen;
        EXPECT_FALSE(node(screen)->children().empty()) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    settings, screens_on_the_disc,
    ::testing::Values(disc_setting{640, 480, "lang_english", "1"}, disc_setting{640, 480, "lang_german", "2"},
                      disc_setting{1024, 768, "lang_english", "2"}, disc_setting{1024, 768, "lang_german", "1"}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "_" + info.param.language + "_" + info.param.movie_size;
    });

} // namespace
