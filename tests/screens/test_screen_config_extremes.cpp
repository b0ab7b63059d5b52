// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen of the demo disc with each number of its config.ini replaced by one extreme value:
// the screens build, show their background untouched, follow the pointer and take clicks, and
// nothing overflows on the way (the sanitizer build turns any overflow into a failure).
#include "platform/system/tb_registry.h"
#include "screens/screen_map.h"
#include "screens/screen_tree.h"
#include "tests/screens/screen_fixture.h"
#include "tests/tools/demo_disc_fixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Beyond int and long, beyond float, and the texts the C library reads as infinity and NaN.
const char* const extreme_values[] = {
    "-2147483648", "2147483647", "-2147483649", "99999999999999999999", "3e38", "-3e38", "1e39", "inf", "-inf", "nan"};
const char* const extreme_names[] = {"int_min",   "int_max",     "below_int", "above_long", "big_float",
                                     "big_minus", "above_float", "inf",       "minus_inf",  "nan"};

// The text with every number of every entry replaced by value; comments stay.
std::string with_every_number(const std::string& text, const std::string& value)
{
    std::istringstream lines(text);
    std::string out, line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos) {
            out += line + "\n";
            continue;
        }
        std::istringstream numbers(line.substr(equals + 1));
        out += line.substr(0, equals + 1);
        std::string number;
        while (numbers >> number)
            out += " " + value;
        out += "\n";
    }
    return out;
}

class config_extremes : public screen_fixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The disc at 640 x 480 in English, under config files of this test's own.
    void start_on_disc()
    {
        const std::string& disc = shared_disc();
        ASSERT_FALSE(disc.empty());
        disc_view view(disc, "res_640x480", "lang_english", "res_small");
        for (const screen_row& row : screen_map) {
            if (row.kind != screen_kind::picture)
                continue;
            bool ok = false;
            const std::string name = screen_data_dir(row) + "/config.ini";
            const std::string text = view.read(name, ok);
            ASSERT_TRUE(ok) << name;
            ASSERT_NE(text.find('='), std::string::npos) << name;
            configs_.write(name, with_every_number(text, GetParam()));
        }
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_none", disc + "/lang_none/"));
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_specific", disc + "/lang_english/"));
        start(640, 480, [this](tbd_application& app) {
            // Added last, so asked first.
            app.engine->interface->add_path_loader(configs_.path() + "/");
            build_screen_tree(app);
        });
    }

    temp_dir configs_;
};

TEST_P(config_extremes, every_screen_shows_its_background_and_keeps_running)
{
    start_on_disc();
    // The screens read this test's files, not the disc's.
    auto esc = node_as<tbd_visnode>(screen_path(screen_id::ex01) + "/esc.but");
    ASSERT_NE(esc, nullptr);
    const float read = std::strtof(GetParam(), nullptr);
    EXPECT_TRUE(esc->position.x == read || (std::isnan(read) && std::isnan(esc->position.x))) << esc->position.x;
    disc_view view(shared_disc(), "res_640x480", "lang_english", "res_small");
    for (const screen_row& row : screen_map) {
        if (row.kind != screen_kind::picture)
            continue;
        const std::string path = screen_path(row.id);
        ASSERT_NE(node(path), nullptr) << path;
        engine().set_screen(node(path));
        const int points[][2] = {{0, 0}, {320, 240}, {639, 479}, {3, 160}, {636, 240}};
        for (const auto& p : points) {
            click(p[0], p[1]);
            ASSERT_EQ(run_frames(2), 2) << path << " ended the run after a click at " << p[0] << ", " << p[1];
            ASSERT_EQ(engine().current_screen, node(path)) << "a click at " << p[0] << ", " << p[1];
        }
        // The menu's picture moves with its width; every other screen shows its background as it
        // is, with nothing drawn over it: no button, picture or text is anywhere it can be seen.
        if (row.id == screen_id::tm01)
            continue;
        std::unique_ptr<tb_res_image> background = view.image(screen_data_dir(row) + "/background.bmp");
        ASSERT_TRUE(background && background->IsValid()) << path;
        int differing = 0;
        for (int y = 0; y < 480; y += 8)
            for (int x = 0; x < 640; x += 8) {
                const rgb want = ::pixel(*background, x, y);
                const uint32_t shown = pixel(x, y);
                differing += uint32_t(want.r << 16 | want.g << 8 | want.b) != shown;
            }
        EXPECT_EQ(differing, 0) << path;
    }
    EXPECT_EQ(log_text().find("LOG_ERROR"), std::string::npos) << log_text();
}

INSTANTIATE_TEST_SUITE_P(values, config_extremes, ::testing::ValuesIn(extreme_values),
                         [](const auto& info) { return std::string(extreme_names[info.index]); });

} // namespace
