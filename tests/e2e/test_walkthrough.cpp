// A walk through the whole screen map of the real player on the demo disc, in both resolutions,
// as a person would take it: the intro clicked away, every zone of the main menu entered and
// left, a character movie watched to its end, the quiz solved, and the exit screen's escape
// button ending the program. Each screen is compared with the disc's pictures on the way.
#include "player_walk.h"
#include "tbd_settings.h"

#include <chrono>
#include <thread>

namespace {

class walkthrough : public player_walk, public ::testing::WithParamInterface<int> {
protected:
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
        back_to_menu("qi01");
    }

    void story_movie(const std::string& zone)
    {
        click_menu_zone(zone);
        ASSERT_TRUE(shows_playing_movie()) << zone;
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << zone;
    }
};

TEST_P(walkthrough, the_whole_screen_map)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    const int width = GetParam();
    start_player(width, width == 640 ? 480 : 768, disc);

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

INSTANTIATE_TEST_SUITE_P(resolutions, walkthrough, ::testing::Values(640, 1024),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
