// SPDX-License-Identifier: GPL-3.0-or-later
// The demo disc holds every file and config key that the screens read, in both resolutions and
// both languages, found through the player's own search order and decoded by its own decoders;
// its pictures show each box where the config puts it, and the quiz marks its right answers.
#include "player/tbd_config.h"
#include "player/tbd_settings.h"
#include "screens/screen_map.h"
#include "tests/tools/demo_disc_fixture.h"
#include "tools/demodisc/demo_style.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The function screens builds a table of what each screen reads, and the tests walk that table
// against a disc view opened for one setting. The first test compares the table with the player's
// screen map, and the others rely on it being complete. Some tests only look up files and config
// keys, while others decode pictures and compare pixels with the boxes from config.ini. A box is
// relative to its position key, so screen coordinates are the sum of the two. Two tests pick their
// screen by its index in the table, so its order matters.
struct setting {
    std::string resolution, language, movie_size;
    int width, height;
};

void PrintTo(const setting& s, std::ostream* out)
{
    *out << s.resolution << " " << s.language << " " << s.movie_size;
}

// One screen's data: its directory under gfx/, its files, and the keys of its config.ini.
struct screen {
    // Starts with gfx/ and has no trailing slash; it is both the prefix of file names and the
    // value compared with screen_data_dir.
    std::string dir;
    std::vector<std::string> files;
    // Base names only: the tests append _pos and _box, so both keys must exist for each entry.
    std::vector<std::string> buttons; // name_pos and name_box, picture files if listed
    // Complete key names, looked up as they stand, unlike the buttons.
    std::vector<std::string> positions;
    std::vector<std::string> boxes;
    std::vector<std::string> numbers;
};

std::string n(int i)
{
    return std::to_string(i);
}

// Both ends are included: the defaults add base.2.bmp and base.3.bmp, and a range of 2 to 4 adds
// three files.
void add_pair(std::vector<std::string>& files, const std::string& base, int first = 2, int last = 3)
{
    for (int s = first; s <= last; ++s)
        files.push_back(base + "." + n(s) + ".bmp");
}

// Builds the entry shared by the three ds screens, which differ in directory and in whether they
// have movie buttons. The braces fill the fields of screen in declaration order, so a field added
// in the middle of that struct shifts these lists.
screen sheet(const std::string& code, bool movies)
{
    screen s{"gfx/" + code,
             {},
             {"but_esc"},
             {"img_vel_pos", "img_text_pos"},
             {"img_body_box", "img_mask_box", "img_tool_box"},
             {}};
    for (const char* part : {"body", "mask", "tool"}) {
        s.files.push_back(s.dir + "/img_vel_" + part + ".bmp");
        s.files.push_back(s.dir + "/img_text_" + part + ".bmp");
    }
    add_pair(s.files, s.dir + "/but_esc");
    // With movies false the condition fails at once and no movie button is added; otherwise there
    // are six, each with two pictures.
    for (int m = 1; movies && m <= 6; ++m) {
        add_pair(s.files, s.dir + "/but_movie" + n(m));
        s.buttons.push_back("but_movie" + n(m));
    }
    return s;
}

// Every screen of the player with what it reads.
std::vector<screen> screens()
{
    // Keep the order when adding screens: the menu must stay at index 0 and the quiz at index 6,
    // because tests fetch them by those numbers. New entries are best appended.
    std::vector<screen> all;
    screen menu{"gfx/tm01",
                {"gfx/tm01/background.1.bmp", "gfx/tm01/background.2.bmp", "sfx/ambient.wav", "gfx/cursors.bmp"},
                {"but_ex01", "but_rs01", "but_dsvel01", "but_qi01", "but_sp01", "but_dsfen01", "but_dsolb01",
                 "but_ms01", "but_nt01"},
                {"mov_fendrel1_pos", "mov_goldmask_pos", "mov_vel_pos", "mov_olbarin_pos", "mov_fendrel2_pos"},
                {},
                {"super_width"}};
    for (const char* m :
         {"mov_fendrel1.1", "mov_fendrel1.2", "mov_goldmask", "mov_vel.1", "mov_vel.2", "mov_vel.3", "mov_olbarin.1",
          "mov_olbarin.2", "mov_olbarin.3", "mov_fendrel2.1", "mov_fendrel2.2", "mov_fendrel2.3"})
        menu.files.push_back("gfx/tm01/" + std::string(m) + ".avi");
    all.push_back(menu);

    screen exit{"gfx/ex01", {"gfx/ex01/background.bmp"}, {"but_esc"}, {}, {}, {}};
    add_pair(exit.files, "gfx/ex01/but_esc");
    for (const char* web : {"but_quorvane", "but_music", "but_tolvek", "but_keltavar"}) {
        add_pair(exit.files, "gfx/ex01/" + std::string(web));
        exit.buttons.push_back(web);
    }
    all.push_back(exit);

    all.push_back(sheet("dsvel01", true));
    all.push_back(sheet("dsolb01", false));
    all.push_back(sheet("dsfen01", false));

    screen masks{"gfx/ms01", {"gfx/ms01/background.bmp"}, {"but_esc"}, {"img_text_pos"}, {}, {}};
    add_pair(masks.files, "gfx/ms01/but_esc");
    // A mask button is listed with its .2 picture alone, so add_pair, which would also ask for a
    // .3 picture, is not used here.
    for (int m = 1; m <= 6; ++m) {
        masks.files.push_back("gfx/ms01/but_mask" + n(m) + ".2.bmp");
        masks.files.push_back("gfx/ms01/img_textmask" + n(m) + ".bmp");
        masks.buttons.push_back("but_mask" + n(m));
    }
    all.push_back(masks);

    screen quiz{"gfx/qi01",
                {"gfx/qi01/background.bmp", "gfx/qi01/img_tryagain.bmp"},
                {"but_esc", "but_submit", "but_url"},
                {"img_tryagain_pos"},
                {},
                {}};
    add_pair(quiz.files, "gfx/qi01/but_esc");
    add_pair(quiz.files, "gfx/qi01/but_submit");
    // The button's config keys are named but_url but its pictures img_url, numbered 1 and 2;
    // button_pictures_match_their_boxes makes the same translation.
    add_pair(quiz.files, "gfx/qi01/img_url", 1, 2);
    for (int q = 1; q <= 4; ++q) {
        // Only answer a of each question has a position key. The boxes of b and c are measured
        // from that same point, so 2c combines but_answer_2a_pos with but_answer_2c_box.
        quiz.positions.push_back("but_answer_" + n(q) + "a_pos");
        quiz.positions.push_back("img_result_" + n(q) + "_pos");
        quiz.files.push_back("gfx/qi01/img_result_correct." + n(q) + ".bmp");
        quiz.files.push_back("gfx/qi01/img_result_wrong." + n(q) + ".bmp");
        for (char a : {'a', 'b', 'c'}) {
            quiz.boxes.push_back("but_answer_" + n(q) + a + "_box");
            // Answers have three pictures each, numbered 2 to 4.
            add_pair(quiz.files, "gfx/qi01/but_answer_" + n(q) + a, 2, 4);
        }
    }
    all.push_back(quiz);

    screen intro{"gfx/qi02", {"gfx/qi02/background.bmp"}, {"but_esc", "but_quiz"}, {}, {}, {}};
    add_pair(intro.files, "gfx/qi02/but_esc");
    add_pair(intro.files, "gfx/qi02/but_quiz");
    all.push_back(intro);

    screen hidden{"gfx/hc01", {"gfx/hc01/background.bmp"}, {"but_esc"}, {}, {}, {}};
    add_pair(hidden.files, "gfx/hc01/but_esc");
    all.push_back(hidden);
    return all;
}

// The list above is checked against the player's map, so a new screen cannot be left out of it.
TEST(demo_disc_screen_list, describes_every_screen_of_the_map_that_reads_a_config)
{
    // Sets make the order irrelevant, and comparing them for equality catches both a screen
    // missing from the list and a listed screen that the map lacks.
    std::set<std::string> listed, mapped;
    for (const screen& s : screens())
        listed.insert(s.dir);
    for (const screen_row& row : screen_map)
        if (row.kind == screen_kind::picture)
            mapped.insert(screen_data_dir(row));
    EXPECT_EQ(listed, mapped);
}

// Files that belong to no entry of the table. The resume movie is absent because its name depends
// on the language, and the test adds it.
const std::vector<std::string> start_and_movies = {"gfx/start/background.bmp", "mov_intro.avi",  "mov_tales.avi",
                                                   "mov_ixtarn.avi",           "mov_sulvat.avi", "mov_brennik.avi",
                                                   "mov_quasto.avi",           "mov_morvel.avi", "mov_zendri.avi"};

bool ends_with(const std::string& s, const std::string& tail)
{
    // The length is compared first because the unsigned subtraction would wrap around for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class demo_disc_screens : public testing::TestWithParam<setting> {
protected:
    void SetUp() override { ASSERT_FALSE(shared_disc().empty()) << "brimdisc-demodisc failed"; }
    disc_view view{shared_disc(), GetParam().resolution, GetParam().language, GetParam().movie_size};

    // Uses EXPECT and not ASSERT because ASSERT returns without a value, which a function
    // returning a config cannot do. A missing config.ini therefore marks the test as failed and
    // the caller carries on.
    tbd_config config(const screen& s)
    {
        bool ok = false;
        const std::string text = view.read(s.dir + "/config.ini", ok);
        EXPECT_TRUE(ok) << s.dir << "/config.ini";
        return tbd_config(text);
    }
};

TEST_P(demo_disc_screens, every_file_the_screens_name_is_found)
{
    std::vector<std::string> names = start_and_movies;
    names.push_back(GetParam().language == "lang_german" ? "mov_resume_german.avi" : "mov_resume_english.avi");
    for (const screen& s : screens())
        names.insert(names.end(), s.files.begin(), s.files.end());
    for (const std::string& name : names) {
        uint32_t size = 0;
        EXPECT_TRUE(view.files.get_size(name, size) && size > 0) << name;
    }
}

TEST_P(demo_disc_screens, every_config_gives_every_key_its_screen_reads)
{
    for (const screen& s : screens()) {
        const tbd_config c = config(s);
        float v[4];
        long number = 0;
        for (const std::string& b : s.buttons) {
            EXPECT_TRUE(c.get_pos(b + "_pos", v)) << s.dir << " " << b;
            // The box is left, top, right, bottom. The comparisons run only after get_box
            // succeeds, and an empty or reversed box fails.
            EXPECT_TRUE(c.get_box(b + "_box", v) && v[0] < v[2] && v[1] < v[3]) << s.dir << " " << b;
        }
        for (const std::string& k : s.positions)
            EXPECT_TRUE(c.get_pos(k, v)) << s.dir << " " << k;
        for (const std::string& k : s.boxes)
            EXPECT_TRUE(c.get_box(k, v) && v[0] < v[2] && v[1] < v[3]) << s.dir << " " << k;
        for (const std::string& k : s.numbers)
            EXPECT_TRUE(c.get_int(k, number)) << s.dir << " " << k;
    }
}

// Every picture decodes, backgrounds fill the screen, and no colour other than the key itself
// turns into the key on a 16-bit display (5-6-5 or 5-5-5), where near-magenta would vanish too.
TEST_P(demo_disc_screens, every_picture_decodes_and_only_magenta_is_keyed)
{
    const setting& set = GetParam();
    std::vector<std::string> names = {"gfx/start/background.bmp"};
    for (const screen& s : screens())
        for (const std::string& f : s.files)
            if (ends_with(f, ".bmp"))
                names.push_back(f);
    for (const std::string& name : names) {
        const auto image = view.image(name);
        ASSERT_TRUE(image && image->IsValid()) << name;
        // The slash and full name leave out the menu's background.1.bmp and background.2.bmp,
        // whose width is half of super_width and not the screen's.
        if (ends_with(name, "/background.bmp")) {
            EXPECT_EQ(image->width, set.width) << name;
            EXPECT_EQ(image->height, set.height) << name;
        }
        for (uint32_t format : {tb_format_565, tb_format_555}) {
            const auto as16 = image->convert(format);
            // Cutting colours to 5-6-5 bits can merge neighbours with the key: (250, 3, 250)
            // becomes 31, 0, 31, just as (255, 0, 255) does.
            const uint16_t key = uint16_t(as16->pack_colour(255, 0, 255));
            int near_key = 0;
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x) {
                    // Two bytes a pixel with no padding between rows: in a picture 640 wide, pixel
                    // (3, 2) starts at byte (2 * 640 + 3) * 2 = 2566, low byte first.
                    const size_t i = (size_t(y) * size_t(image->width) + size_t(x)) * 2;
                    const uint16_t v = uint16_t(as16->pixels[i] | as16->pixels[i + 1] << 8);
                    // Counts a pixel whose 16-bit value equals the key though its original colour
                    // was not exact magenta; true magenta is meant to match and is not counted.
                    near_key += v == key && !(pixel(*image, x, y) == rgb{255, 0, 255});
                }
            EXPECT_EQ(near_key, 0) << name << " in format " << format;
        }
    }
}

TEST_P(demo_disc_screens, main_menu_halves_make_the_wide_picture)
{
    const tbd_config c = config(screens()[0]);
    long super_width = 0;
    ASSERT_TRUE(c.get_int("super_width", super_width));
    EXPECT_GT(super_width, GetParam().width);
    for (const char* half : {"gfx/tm01/background.1.bmp", "gfx/tm01/background.2.bmp"}) {
        const auto image = view.image(half);
        ASSERT_TRUE(image && image->IsValid());
        // Each half must have the same width, so together they span super_width.
        EXPECT_EQ(image->width, super_width / 2);
        EXPECT_EQ(image->height, GetParam().height);
    }
}

// A hot zone's frame lies exactly on its box: its corners are the zone colour in the background.
TEST_P(demo_disc_screens, hot_zones_are_painted_where_their_boxes_are)
{
    for (const screen& s : screens()) {
        const tbd_config c = config(s);
        const bool menu = s.dir == "gfx/tm01";
        const auto left = view.image(s.dir + (menu ? "/background.1.bmp" : "/background.bmp"));
        const auto right = menu ? view.image(s.dir + "/background.2.bmp") : nullptr;
        ASSERT_TRUE(left && left->IsValid()) << s.dir;
        // Takes coordinates in the joined menu picture. If the left half is 640 wide, x = 700
        // reads column 60 of the right half; screens with a single background always read that
        // one.
        auto at = [&](float x, float y) {
            const int px = int(x), py = int(y);
            return px < left->width || !right ? pixel(*left, px, py) : pixel(*right, px - left->width, py);
        };
        const demo_rgb zone = demo_zone_frame;
        const rgb frame{zone.r, zone.g, zone.b};
        float p[2], b[4];
        for (const std::string& name : s.buttons) {
            ASSERT_TRUE(c.get_pos(name + "_pos", p) && c.get_box(name + "_box", b)) << name;
            EXPECT_EQ(at(p[0] + b[0], p[1] + b[1]), frame) << s.dir << " " << name;
            // Right and bottom edges lie just outside the box, hence the - 1: position (10, 20)
            // with box 0, 0, 100, 30 has its last pixel at (109, 49).
            EXPECT_EQ(at(p[0] + b[2] - 1, p[1] + b[3] - 1), frame) << s.dir << " " << name;
        }
    }
}

// The pictures of a button cover its box: they are drawn at its position and are as big as it.
TEST_P(demo_disc_screens, button_pictures_match_their_boxes)
{
    for (const screen& s : screens()) {
        if (s.dir == "gfx/tm01")
            continue; // hot zones without pictures
        const tbd_config c = config(s);
        for (const std::string& name : s.buttons) {
            float b[4];
            ASSERT_TRUE(c.get_box(name + "_box", b));
            const std::string base = s.dir + "/" + (name == "but_url" ? "img_url" : name);
            const auto image = view.image(base + ".2.bmp");
            ASSERT_TRUE(image && image->IsValid()) << base;
            // No + 1 is needed because the right and bottom edges are exclusive: a box from 0 to
            // 100 wants a picture 100 wide.
            EXPECT_EQ(image->width, int(b[2] - b[0])) << base;
            EXPECT_EQ(image->height, int(b[3] - b[1])) << base;
        }
    }
}

// Each answer's row carries the green mark exactly when it is the answer the quiz accepts.
TEST_P(demo_disc_screens, quiz_pictures_mark_the_right_answers)
{
    // Index 6 is the quiz, counted from the menu at 0.
    const tbd_config c = config(screens()[6]);
    const auto background = view.image("gfx/qi01/background.bmp");
    ASSERT_TRUE(background && background->IsValid());
    const rgb mark{demo_right_mark.r, demo_right_mark.g, demo_right_mark.b};
    for (int q = 0; q < 4; ++q)
        for (int a = 0; a < 3; ++a) {
            float anchor[2], box[4];
            // The cast makes the sum a character again, so that q = 1 and a = 2 give "2c".
            const std::string answer = std::to_string(q + 1) + char('a' + a);
            ASSERT_TRUE(c.get_pos("but_answer_" + std::to_string(q + 1) + "a_pos", anchor));
            ASSERT_TRUE(c.get_box("but_answer_" + answer + "_box", box));
            int marked = 0;
            // Scans the answer's whole box, offset by the position of answer a, so the mark may
            // sit anywhere inside it.
            for (int y = int(anchor[1] + box[1]); y < int(anchor[1] + box[3]); ++y)
                for (int x = int(anchor[0] + box[0]); x < int(anchor[0] + box[2]); ++x)
                    marked += pixel(*background, x, y) == mark;
            // Checks both directions: the accepted answer needs at least one pixel of the mark
            // colour and the other two must have none. The accepted answer is stored as an index,
            // with 0 for a, 1 for b and 2 for c.
            EXPECT_EQ(marked > 0, a == tbd_settings::correct_answers[size_t(q)]) << answer;
        }
}

// The movie sizes are crossed so that each one is tried with both resolutions and both languages
// in four runs. Test names leave the size out and stay unique, because no resolution and language
// pair repeats; a repeated pair would need the size in its name.
INSTANTIATE_TEST_SUITE_P(settings, demo_disc_screens,
                         testing::Values(setting{"res_640x480", "lang_english", "res_small", 640, 480},
                                         setting{"res_640x480", "lang_german", "res_large", 640, 480},
                                         setting{"res_1024x768", "lang_english", "res_large", 1024, 768},
                                         setting{"res_1024x768", "lang_german", "res_small", 1024, 768}),
                         [](const auto& info) { return info.param.resolution + "_" + info.param.language; });

} // namespace
