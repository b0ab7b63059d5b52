// SPDX-License-Identifier: GPL-3.0-or-later
// The whole screen map of the real player driven by keys alone (xdotool key: Tab, Return,
// Backspace, letters; never the pointer): the intro skipped, the three data sheets and the six
// character movies, the masks, the quiz solved, both story movies, the exit screen and the
// hidden screen, whose button ends the run. Each screen is recognised by the disc's pictures, as
// in the mouse walk.
#include "player/tbd_settings.h"
#include "screens/screen_map.h"
#include "tests/e2e/player_walk.h"

#include <algorithm>
#include <cctype>

namespace {

struct place {
    std::string name;
    float x = 0, y = 0; // the middle
};

class key_walk : public player_walk {
protected:
    void keys(const std::vector<std::string>& names) { x_->keys(window_, names); }

    // A button's middle from its "_pos" and "_box" keys, relative to base when given.
    place button_place(const std::string& screen, const std::string& key, const std::string& box_key = "",
                       const std::string& pos_key = "")
    {
        float pos[2] = {0, 0}, box[4] = {0, 0, 0, 0};
        EXPECT_TRUE(config(screen).get_pos(pos_key.empty() ? key + "_pos" : pos_key, pos)) << key;
        EXPECT_TRUE(config(screen).get_box(box_key.empty() ? key + "_box" : box_key, box)) << key;
        return {key, pos[0] + (box[0] + box[2]) / 2, pos[1] + (box[1] + box[3]) / 2};
    }

    // Tabs from a fresh screen to the place named, in the documented reading order of all the
    // screen's places: top to bottom, a row being the places within 16 pixels of the height of
    // its first one, each row left to right.
    void tab_to(std::vector<place> places, const std::string& name)
    {
        std::stable_sort(places.begin(), places.end(), [](const place& a, const place& b) { return a.y < b.y; });
        for (size_t start = 0; start < places.size();) {
            size_t end = start + 1;
            while (end < places.size() && places[end].y - places[start].y < 16)
                ++end;
            std::stable_sort(places.begin() + long(start), places.begin() + long(end),
                             [](const place& a, const place& b) { return a.x < b.x; });
            start = end;
        }
        const auto found = std::find_if(places.begin(), places.end(), [&](const place& p) { return p.name == name; });
        ASSERT_NE(found, places.end()) << name;
        keys(std::vector<std::string>(size_t(found - places.begin()) + 1, "Tab"));
    }

    std::vector<place> menu_places()
    {
        std::vector<place> out;
        for (const char* zone : {"but_ex01", "but_rs01", "but_dsvel01", "but_qi01", "but_sp01", "but_dsfen01",
                                 "but_dsolb01", "but_ms01", "but_nt01"})
            out.push_back(button_place("tm01", zone));
        return out;
    }
    std::vector<place> sheet_places(const std::string& code, int movies)
    {
        std::vector<place> out;
        for (const char* part : {"body", "mask", "tool"})
            out.push_back(button_place(code, part, std::string("img_") + part + "_box", "img_vel_pos"));
        out.push_back(button_place(code, "but_esc"));
        for (int i = 1; i <= movies; ++i)
            out.push_back(button_place(code, "but_movie" + std::to_string(i)));
        return out;
    }

    bool shows_menu()
    {
        return wait_until([&](const x_frame& f) { return menu_position(f).has_value(); });
    }
    void enter_zone(const std::string& zone)
    {
        tab_to(menu_places(), zone);
        keys({"Return"});
    }
    // Backspace presses the screen's escape button.
    void escape_to_menu(const std::string& from)
    {
        keys({"BackSpace"});
        ASSERT_TRUE(shows_menu()) << "from " << from;
    }
    bool shows_playing_movie()
    {
        x_frame first;
        return wait_until([&](const x_frame& f) {
            const bool moved = first.valid() && f.pixels != first.pixels && !menu_position(f);
            first = f;
            return moved;
        });
    }

    void sheets()
    {
        enter_zone("but_dsvel01");
        ASSERT_TRUE(shows_screen("dsvel01"));
        for (int i = 1; i <= 6; ++i) {
            tab_to(sheet_places("dsvel01", 6), "but_movie" + std::to_string(i));
            keys({"Return"});
            ASSERT_TRUE(shows_playing_movie()) << "movie " << i;
            keys({"Return"});
            ASSERT_TRUE(shows_screen("dsvel01")) << "after movie " << i;
        }
        escape_to_menu("dsvel01");
        for (const char* code : {"dsolb01", "dsfen01"}) {
            enter_zone(std::string("but_") + code);
            ASSERT_TRUE(shows_screen(code));
            float text[2];
            ASSERT_TRUE(config(code).get_pos("img_text_pos", text));
            tab_to(sheet_places(code, 0), "mask");
            keys({"Return"});
            EXPECT_TRUE(wait_until([&](const x_frame& f) {
                return shows(f, std::string("gfx/") + code + "/img_text_mask.bmp", int(text[0]), int(text[1]));
            })) << code;
            escape_to_menu(code);
        }
    }

    void masks()
    {
        enter_zone("but_ms01");
        ASSERT_TRUE(shows_screen("ms01"));
        std::vector<place> places;
        for (int i = 1; i <= 6; ++i)
            places.push_back(button_place("ms01", "but_mask" + std::to_string(i)));
        places.push_back(button_place("ms01", "but_esc"));
        float text[2];
        ASSERT_TRUE(config("ms01").get_pos("img_text_pos", text));
        tab_to(places, "but_mask3");
        keys({"Return"});
        EXPECT_TRUE(wait_until(
            [&](const x_frame& f) { return shows(f, "gfx/ms01/img_textmask3.bmp", int(text[0]), int(text[1])); }));
        escape_to_menu("ms01");
    }

    void quiz()
    {
        enter_zone("but_qi01");
        ASSERT_TRUE(shows_screen("qi02"));
        tab_to({button_place("qi02", "but_esc"), button_place("qi02", "but_quiz")}, "but_quiz");
        keys({"Return"});
        ASSERT_TRUE(shows_screen("qi01"));
        std::vector<place> places{button_place("qi01", "but_esc"), button_place("qi01", "but_submit")};
        for (int q = 1; q <= 4; ++q)
            for (char a : {'a', 'b', 'c'}) {
                const std::string qd = std::to_string(q);
                places.push_back(
                    button_place("qi01", qd + a, "but_answer_" + qd + a + "_box", "but_answer_" + qd + "a_pos"));
            }
        // The focus stays where the last Tab put it, and Tab wraps: count on from there.
        std::vector<std::string> chosen;
        for (int q = 1; q <= 4; ++q)
            chosen.push_back(std::to_string(q) + char('a' + tbd_settings::correct_answers[size_t(q - 1)]));
        chosen.push_back("but_submit");
        size_t at = 0; // Tabs pressed so far on this screen
        std::vector<place> order = places;
        for (const std::string& name : chosen) {
            const size_t index = reading_index(order, name);
            const size_t n = order.size();
            const size_t presses = (index + 1 + n - at % n) % n;
            if (presses > 0)
                keys(std::vector<std::string>(presses, "Tab"));
            at = index + 1;
            keys({"Return"});
        }
        float url[2];
        ASSERT_TRUE(config("qi01").get_pos("but_url_pos", url));
        EXPECT_TRUE(wait_until([&](const x_frame& f) {
            return shows(f, "gfx/qi01/img_url.1.bmp", int(url[0]), int(url[1]), true);
        })) << "the quiz is not solved";
        escape_to_menu("qi01");
    }

    // The place's index in reading order (as tab_to sorts).
    static size_t reading_index(std::vector<place> places, const std::string& name)
    {
        std::stable_sort(places.begin(), places.end(), [](const place& a, const place& b) { return a.y < b.y; });
        for (size_t start = 0; start < places.size();) {
            size_t end = start + 1;
            while (end < places.size() && places[end].y - places[start].y < 16)
                ++end;
            std::stable_sort(places.begin() + long(start), places.begin() + long(end),
                             [](const place& a, const place& b) { return a.x < b.x; });
            start = end;
        }
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i].name == name)
                return i;
        ADD_FAILURE() << name;
        return 0;
    }

    void story_movie(const std::string& zone)
    {
        enter_zone(zone);
        ASSERT_TRUE(shows_playing_movie()) << zone;
        keys({"Return"});
        ASSERT_TRUE(shows_menu()) << zone;
    }

    // The hidden keys, then Tab to the free spot that they make the first target, and Return.
    void hidden_screen()
    {
        enter_zone("but_ex01");
        ASSERT_TRUE(shows_screen("ex01"));
        const std::string first(1, char(std::tolower(tbd_settings::first_hidden_key)));
        const std::string second(1, char(std::tolower(tbd_settings::second_hidden_key)));
        keys({first, second, "Tab", "Return"});
        ASSERT_TRUE(shows_screen("hc01"));
        keys({"BackSpace"});
        const std::optional<int> code = wait_for_exit(10000);
        ASSERT_TRUE(code.has_value()) << "the hidden screen's button did not end the player";
        EXPECT_EQ(*code, 0) << player_output();
    }
};

TEST_F(key_walk, the_whole_screen_map_with_keys_alone)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    start_player(640, 480, disc);
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        return !shows(f, "gfx/start/background.bmp") && !menu_position(f);
    })) << log_text();
    keys({"Return"});
    ASSERT_TRUE(shows_menu()) << log_text();
    sheets();
    masks();
    quiz();
    story_movie("but_rs01");
    story_movie("but_nt01");
    hidden_screen();
    const std::string log = log_text();
    EXPECT_EQ(log.find("LOG_WARNING"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
    // The way went through every screen of the map.
    for (const screen_row& row : screen_map) {
        if (row.kind != screen_kind::node) {
            EXPECT_NE(log.find("LOG_FLOW: Screen: " + screen_path(row.id) + "\n"), std::string::npos) << row.name;
        }
    }
}

} // namespace
