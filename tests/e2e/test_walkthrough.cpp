// SPDX-License-Identifier: GPL-3.0-or-later
// A walk through the whole screen map of the real player on the demo disc, in both resolutions,
// as a person would take it: the intro clicked away, every zone of the main menu entered and
// left, a character movie watched to its end, the quiz solved, and the exit screen's escape
// button ending the program. Each screen is compared with the disc's pictures on the way. The
// same walk on the disc written as an image of each kind shows the same frames.
#include "player/tbd_settings.h"
#include "tests/e2e/player_walk.h"
#include "tests/support/disc_images.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace {

class walk_steps : public player_walk {
protected:
    // Keeps the frame under this name once the screen has come to rest (two screenshots alike);
    // a screen that keeps moving is not kept.
    void keep_still(const std::string& name)
    {
        x_frame last;
        if (wait_until(
                [&](const x_frame& f) {
                    const bool same = last.valid() && f.pixels == last.pixels;
                    last = f;
                    return same;
                },
                3000))
            stills_[name] = frame_;
    }

    // A movie screen: full screen, changing from one screenshot to the next, no menu.
    bool shows_playing_movie()
    {
        x_frame first;
        return wait_until([&](const x_frame& f) {
            const bool moved = first.valid() && f.pixels != first.pixels && !menu_position(f);
            first = f;
            return moved;
        });
    }

    void back_to_menu(const std::string& screen)
    {
        click_button(screen, "but_esc");
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << "from " << screen;
    }

    void vel_sheet()
    {
        click_menu_zone("but_dsvel01");
        ASSERT_TRUE(shows_screen("dsvel01"));
        // The body's text comes into the panel.
        float text[2];
        ASSERT_TRUE(config("dsvel01").get_pos("img_text_pos", text));
        float at[2], box[4];
        ASSERT_TRUE(config("dsvel01").get_pos("img_vel_pos", at));
        ASSERT_TRUE(config("dsvel01").get_box("img_body_box", box));
        click({int(at[0] + (box[0] + box[2]) / 2), int(at[1] + (box[1] + box[3]) / 2)});
        EXPECT_TRUE(wait_until(
            [&](const x_frame& f) { return shows(f, "gfx/dsvel01/img_text_body.bmp", int(text[0]), int(text[1])); }));

        // The first character movie runs to its end (3 seconds) and gives the sheet back.
        click_button("dsvel01", "but_movie1");
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(shows_playing_movie());
        ASSERT_TRUE(shows_screen("dsvel01", 10000));
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
        // The second is clicked away.
        click_button("dsvel01", "but_movie2");
        ASSERT_TRUE(shows_playing_movie());
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(shows_screen("dsvel01"));
        back_to_menu("dsvel01");
    }

    void plain_screen(const std::string& zone, const std::string& code)
    {
        click_menu_zone(zone);
        ASSERT_TRUE(shows_screen(code)) << zone;
        keep_still(code);
        back_to_menu(code);
    }

    void masks()
    {
        click_menu_zone("but_ms01");
        ASSERT_TRUE(shows_screen("ms01"));
        float text[2];
        ASSERT_TRUE(config("ms01").get_pos("img_text_pos", text));
        click_button("ms01", "but_mask3");
        EXPECT_TRUE(wait_until(
            [&](const x_frame& f) { return shows(f, "gfx/ms01/img_textmask3.bmp", int(text[0]), int(text[1])); }));
        keep_still("ms01 mask 3");
        back_to_menu("ms01");
    }

    void quiz()
    {
        click_menu_zone("but_qi01");
        ASSERT_TRUE(shows_screen("qi02"));
        click_button("qi02", "but_quiz");
        ASSERT_TRUE(shows_screen("qi01"));
        const tbd_config& c = config("qi01");
        for (int q = 1; q <= 4; ++q) {
            const std::string letter(1, char('a' + tbd_settings::correct_answers[size_t(q - 1)]));
            float anchor[2], box[4];
            ASSERT_TRUE(c.get_pos("but_answer_" + std::to_string(q) + "a_pos", anchor));
            ASSERT_TRUE(c.get_box("but_answer_" + std::to_string(q) + letter + "_box", box));
            click({int(anchor[0] + (box[0] + box[2]) / 2), int(anchor[1] + (box[1] + box[3]) / 2)});
        }
        click_button("qi01", "but_submit");
        float url[2], tryagain[2];
        ASSERT_TRUE(c.get_pos("but_url_pos", url));
        ASSERT_TRUE(c.get_pos("img_tryagain_pos", tryagain));
        EXPECT_TRUE(wait_until([&](const x_frame& f) {
            bool right = true;
            for (int q = 1; q <= 4; ++q) {
                float at[2];
                c.get_pos("img_result_" + std::to_string(q) + "_pos", at);
                right = right && shows(f, "gfx/qi01/img_result_correct." + std::to_string(q) + ".bmp", int(at[0]),
                                       int(at[1]), true);
            }
            return right && shows(f, "gfx/qi01/img_url.1.bmp", int(url[0]), int(url[1]), true);
        })) << "the quiz is not solved";
        // No try-again picture: the background shows where it would be.
        const disc_picture& hidden = picture("gfx/qi01/img_tryagain.bmp");
        const disc_picture& background = picture("gfx/qi01/background.bmp");
        int same = 0, counted = 0;
        for (int y = 0; y < hidden.height; y += 3)
            for (int x = 0; x < hidden.width; x += 3) {
                const int sx = int(tryagain[0]) + x, sy = int(tryagain[1]) + y;
                if (hidden.at(x, y) == 0xFF00FF || sx >= width_ || sy >= height_)
                    continue;
                ++counted;
                same += frame_.at(sx, sy) == background.at(sx, sy);
            }
        EXPECT_GT(same, counted * 9 / 10);
        keep_still("qi01 solved");
        back_to_menu("qi01");
    }

    void story_movie(const std::string& zone)
    {
        click_menu_zone(zone);
        ASSERT_TRUE(shows_playing_movie()) << zone;
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << zone;
    }

    // The whole walk on the disc at disc (a directory or an image), its pictures read from view
    // (empty: the disc itself), ending through the exit screen.
    void walk(int width, const std::string& disc, const std::string& view = "")
    {
        start_player(width, width == 640 ? 480 : 768, disc, view);

        // The intro plays; a click leads to the main menu.
        ASSERT_TRUE(wait_until([&](const x_frame& f) {
            return !shows(f, "gfx/start/background.bmp") && !menu_position(f);
        })) << log_text();
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();

        vel_sheet();
        plain_screen("but_dsolb01", "dsolb01");
        plain_screen("but_dsfen01", "dsfen01");
        masks();
        quiz();
        story_movie("but_rs01");
        story_movie("but_nt01");
        // but_sp01 leads nowhere: the menu stays.
        click_menu_zone("but_sp01");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }, 1000));

        leave_through_exit_screen();

        const std::string log = log_text();
        EXPECT_EQ(log.find("file.Read"), std::string::npos) << log;
        EXPECT_EQ(log.find("LOG_WARNING"), std::string::npos) << log;
        EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
    }

    std::map<std::string, x_frame> stills_;
};

class walkthrough : public walk_steps, public ::testing::WithParamInterface<int> {};

TEST_P(walkthrough, the_whole_screen_map)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    const int width = GetParam();
    walk(width, disc);
}

// Rock Ridge and Joliet names, Joliet over 8.3 names, plain ISO 9660 names, and a raw image:
// the player reads the whole disc, movies and archives included, from each image, and every
// screen at rest shows exactly the pixels of the run on the directory.
TEST_F(walk_steps, every_kind_of_disc_image_shows_what_the_directory_shows)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    walk(640, disc);
    if (HasFatalFailure())
        return;
    const std::map<std::string, x_frame> from_directory = stills_;
    EXPECT_GE(from_directory.size(), 3u) << "too few screens came to rest to compare";

    temp_dir images;
    for (const image_variant& variant : image_variants) {
        SCOPED_TRACE(variant.name);
        stop_player();
        std::filesystem::remove(dir_.file("log.txt"));
        stills_.clear();
        std::string image;
        ASSERT_TRUE(write_image(disc, variant.kind, images.file(variant.name), image));
        walk(640, image, disc);
        if (HasFatalFailure())
            return;
        for (const auto& [name, frame] : from_directory) {
            const auto found = stills_.find(name);
            ASSERT_NE(found, stills_.end()) << name << " did not come to rest";
            ASSERT_EQ(found->second.pixels.size(), frame.pixels.size()) << name;
            size_t differ = 0;
            for (size_t i = 0; i < frame.pixels.size(); ++i)
                differ += found->second.pixels[i] != frame.pixels[i];
            EXPECT_EQ(differ, 0u) << name << ": pixels unlike the directory's run";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(resolutions, walkthrough, ::testing::Values(640, 1024),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
