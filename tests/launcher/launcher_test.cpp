// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher as a person meets it: real windows on a private X server, driven with xdotool,
// looked at through screenshots; the option store and a stand-in player in a temporary
// directory show what it did.
#include "tests/support/child_process.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/x_session.h"
#include "tests/support/xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace {

constexpr const char* main_title = "Brimdisc launcher";
constexpr const char* options_title = "Brimdisc options";

struct rgb_image {
    int width = 0, height = 0;
    std::string pixels; // 3 bytes a pixel, rows top to bottom

    // Pixels outside read as black.
    const unsigned char* at(int x, int y) const
    {
        static const unsigned char outside[3] = {0, 0, 0};
        if (x < 0 || y < 0 || x >= width || y >= height)
            return outside;
        return reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * width + x) * 3;
    }
};

bool parse_ppm(const std::string& bytes, rgb_image& image)
{
    std::istringstream in(bytes);
    std::string magic;
    int max_value = 0;
    in >> magic >> image.width >> image.height >> max_value;
    in.get();
    if (!in || magic != "P6" || max_value != 255 || image.width <= 0 || image.height <= 0)
        return false;
    image.pixels = bytes.substr(size_t(in.tellg()));
    return image.pixels.size() == size_t(image.width) * image.height * 3;
}

using geometry = x_geometry;

// A dialog control's box in dialog units.
struct unit_box {
    int x, y, w, h;
};

const std::map<std::string, unit_box> main_controls = {
    {"Start", {53, 93, 95, 16}}, {"Options", {53, 115, 95, 16}}, {"Exit", {53, 137, 95, 16}}};
const std::map<std::string, unit_box> option_controls = {{"16 bits", {98, 20, 37, 10}}, {"24 bits", {160, 20, 37, 10}},
                                                         {"640x480", {98, 44, 43, 10}}, {"1024x768", {159, 45, 47, 10}},
                                                         {"small", {98, 68, 31, 10}},   {"large", {160, 68, 31, 10}},
                                                         {"Continue", {67, 95, 95, 16}}};

class launcher_session : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.is_valid());
        // The disc is looked for in the test's own places only; one is there unless a test takes
        // it away, so the launcher opens with its main dialog.
        env.set_env = {"DISPLAY=" + x.display(),
                       "BRIMDISC_REGISTRY=" + store_path(),
                       "BRIMDISC_MOUNT_TABLE=" + dir.file("mountinfo"),
                       "BRIMDISC_MOUNT_FOLDERS=" + dir.file("media"),
                       "XDG_DATA_HOME=" + dir.file("data"),
                       "LSAN_OPTIONS=suppressions=" + test_paths::source_dir() +
                           "/tests/launcher/lsan_suppressions.txt:print_suppressions=0"};
        dir.write("mountinfo", "");
        std::filesystem::create_directories(dir.file("media/disc/lang_none"));
        env.unset_env = {"XAUTHORITY", "WAYLAND_DISPLAY"};
        env.working_dir = dir.file("install");
        // Nothing a program leaves running may hold the test runner's output open.
        env.output_file = dir.file("launcher-output");
        std::filesystem::create_directories(env.working_dir);
    }

    std::string store_path() const { return dir.file("store/brimdisc.reg"); }
    std::string store() const { return dir.read("store/brimdisc.reg"); }
    void write_store(const std::string& values)
    {
        dir.write("store/brimdisc.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n" + values);
    }

    // The stand-in player records that it ran: its file name, its path and the store it found.
    // It uses only the shell's own commands, so the launcher's PATH can be one of the test's.
    void install_player(const std::string& file_name, const std::string& directory = "install")
    {
        const std::string path = directory + "/" + file_name;
        dir.write(path, "#!/bin/sh\n{ printf '%s\\n' \"${0##*/}\" \"$0\"\n"
                        "  [ -f \"$BRIMDISC_REGISTRY\" ] && while IFS= read -r line; do printf '%s\\n' \"$line\"; done "
                        "< \"$BRIMDISC_REGISTRY\"\n} > \"" +
                            dir.file("player-ran") + "\"\n");
        std::filesystem::permissions(dir.file(path), std::filesystem::perms::owner_all);
    }
    bool player_ran(std::string& record)
    {
        for (int i = 0; i < 2000 && !std::filesystem::exists(dir.file("player-ran")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        record = dir.read("player-ran");
        return std::filesystem::exists(dir.file("player-ran"));
    }

    // The launcher of the build, or a copy of it at a path under the temporary directory. Its
    // PATH is a directory of the test's, so players elsewhere on the machine do not count.
    void start_launcher(const std::string& copy = {}, const std::vector<std::string>& more_env = {})
    {
        std::string program = test_paths::binary_dir() + "/launcher/launcher";
        if (!copy.empty()) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(copy)).parent_path());
            std::filesystem::copy_file(program, dir.file(copy), std::filesystem::copy_options::overwrite_existing);
            program = dir.file(copy);
        }
        child_options options = env;
        options.set_env.push_back("PATH=" + dir.file("path"));
        options.set_env.insert(options.set_env.end(), more_env.begin(), more_env.end());
        launcher = std::make_unique<child_process>(program, std::vector<std::string>{"launcher.exe"}, options);
        ASSERT_TRUE(launcher->started());
    }

    std::string xdotool(const std::vector<std::string>& args)
    {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), args.begin(), args.end());
        std::string out;
        run_and_capture(command, env, out);
        return out;
    }

    // The id of the window with exactly this title, waiting a bounded time; empty if none.
    std::string find_window(const std::string& title, int timeout_ms = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        do {
            std::string out = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
            if (!out.empty())
                return out.substr(0, out.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }
    bool window_gone(const std::string& title) { return find_window(title, 0).empty(); }

    geometry window_geometry(const std::string& id)
    {
        return read_window_geometry(xdotool({"getwindowgeometry", "--shell", id}));
    }

    // The middle of a control in window pixels, from the dialog's size in units and in pixels.
    void click(const std::string& id, const unit_box& b, int units_w, int units_h)
    {
        geometry g = window_geometry(id);
        int px = (b.x * 2 + b.w) * g.width / (units_w * 2);
        int py = (b.y * 2 + b.h) * g.height / (units_h * 2);
        // No --sync: it waits forever when the pointer is already there. The server keeps the
        // order of the move and the click anyway.
        xdotool({"mousemove", "--window", id, std::to_string(px), std::to_string(py), "click", "1"});
    }
    // What the test saw, for a failure message.
    std::string diagnosis()
    {
        return "launcher " + std::string(launcher && launcher->running() ? "running" : "not running") +
               ", output: " + dir.read("launcher-output") + ", windows: " + xdotool({"search", "--name", "."});
    }
    void click_main(const std::string& caption)
    {
        std::string id = find_window(main_title);
        ASSERT_FALSE(id.empty()) << diagnosis();
        click(id, main_controls.at(caption), 202, 172);
    }
    void click_option(const std::string& caption)
    {
        std::string id = find_window(options_title);
        ASSERT_FALSE(id.empty());
        click(id, option_controls.at(caption), 229, 132);
    }
    // The keys one after the other, as a person types them.
    void press_keys(const std::string& title, const std::vector<std::string>& keys)
    {
        std::string id = find_window(title);
        ASSERT_FALSE(id.empty());
        std::vector<std::string> command = {"mousemove", "--window", id, "2", "2", "windowfocus", id, "key"};
        command.insert(command.end(), keys.begin(), keys.end());
        xdotool(command);
    }
    void press_key(const std::string& title, const std::string& key) { press_keys(title, {key}); }

    rgb_image screenshot()
    {
        std::string ppm;
        run_and_capture({"import", "-window", "root", "-depth", "8", "ppm:-"}, env, ppm);
        rgb_image image;
        EXPECT_TRUE(parse_ppm(ppm, image));
        return image;
    }

    // Whether the radio button shows its dot: dark pixels in the square left of its caption.
    bool shows_checked(const rgb_image& shot, const geometry& g, const unit_box& b)
    {
        int left = g.x + b.x * g.width / 229;
        int middle = g.y + (b.y * 2 + b.h) * g.height / (132 * 2);
        int dark = 0;
        for (int y = middle - 7; y <= middle + 7; ++y)
            for (int x = left; x < left + 15; ++x) {
                const unsigned char* p = shot.at(x, y);
                dark += p[0] < 48 && p[1] < 48 && p[2] < 48;
            }
        return dark >= 9;
    }

    // The other program works at its own pace: ask again for a bounded time, generous enough for
    // a loaded machine running the sanitizer build.
    template <class condition> static bool eventually(condition done)
    {
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return done();
    }
    bool store_has(const std::string& text)
    {
        return eventually([&] { return store().find(text) != std::string::npos; });
    }
    // A screenshot once the options dialog shows exactly these radio buttons checked (or the
    // last one taken).
    rgb_image options_showing(const geometry& g, const std::vector<std::string>& checked)
    {
        rgb_image shot;
        eventually([&] {
            shot = screenshot();
            for (const auto& [caption, box] : option_controls) {
                bool expected = std::find(checked.begin(), checked.end(), caption) != checked.end();
                if (caption != "Continue" && shows_checked(shot, g, box) != expected)
                    return false;
            }
            return true;
        });
        return shot;
    }

    int launcher_exit_code()
    {
        int code = -1;
        EXPECT_TRUE(launcher->wait(10000, code)) << "the launcher did not end";
        return code;
    }

    temp_dir dir;
    xvfb_server x;
    child_options env;
    std::unique_ptr<child_process> launcher;
};

constexpr const char* setup_title = "Brimdisc set-up";
const std::map<std::string, unit_box> setup_controls = {
    {"Choose the disc", {67, 72, 95, 16}}, {"Write the demo disc", {67, 94, 95, 16}}, {"Exit", {67, 116, 95, 16}}};

// With no disc set up and none to be found, the launcher says so before anything else and
// offers to write the demo disc: written into the user's data folder by the generator beside the
// launcher, set up as the tool sets a disc up, and then the main dialog's Start plays it.
TEST_F(launcher_session, first_start_without_a_disc_writes_the_demo_disc_and_start_plays_it)
{
    std::filesystem::remove_all(dir.file("media/disc"));
    std::filesystem::create_directories(dir.file("bin"));
    std::filesystem::create_symlink(test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc",
                                    dir.file("bin/brimdisc-demodisc"));
    install_player("brimdisc", "bin");
    start_launcher("bin/launcher");
    std::string id = find_window(setup_title);
    ASSERT_FALSE(id.empty()) << diagnosis();
    EXPECT_TRUE(window_gone(main_title)) << "the main dialog shows with no disc to play";
    EXPECT_FALSE(std::filesystem::exists(store_path())) << "something was stored before a click";
    click(id, setup_controls.at("Write the demo disc"), 230, 136);
    // The generator takes a few seconds, more under the sanitizers.
    ASSERT_FALSE(find_window(main_title, 240000).empty()) << diagnosis();
    EXPECT_TRUE(window_gone(setup_title));

    const std::string demo = dir.file("data") + "/brimdisc/demo/";
    EXPECT_TRUE(std::filesystem::is_directory(demo + "lang_none/res_640x480/data")) << "no demo disc in " << demo;
    EXPECT_TRUE(std::filesystem::is_regular_file(demo + "lang_english/res_none/data00.pak"));
    const std::string stored = store();
    for (const std::string& value :
         {"\"data_lang_none\"=\"" + demo + "lang_none/\"", "\"data_lang_specific\"=\"" + demo + "lang_english/\"",
          "\"data_movie\"=\"" + demo + "movies/\"", "\"startdir\"=\"" + demo + "\""})
        EXPECT_NE(stored.find(value), std::string::npos) << value << " not in\n" << stored;

    click_main("Start");
    EXPECT_EQ(launcher_exit_code(), 0);
    std::string record;
    ASSERT_TRUE(player_ran(record));
    EXPECT_NE(record.find("\"data_lang_none\"=\"" + demo + "lang_none/\""), std::string::npos) << record;
}

// "Choose the disc..." opens the file chooser; a disc image typed there, as a person may type a
// path into it, is set up as brimdisc-tool setup sets it up, and the main dialog follows.
TEST_F(launcher_session, first_start_chooses_a_disc_image_and_sets_it_up)
{
    std::filesystem::remove_all(dir.file("media/disc"));
    for (const char* set : {"lang_none/res_none", "lang_english", "movies"})
        std::filesystem::create_directories(dir.file("tree/") + set);
    dir.write("tree/lang_none/res_none/a.txt", "a");
    std::string image;
    std::filesystem::create_directories(dir.file("images"));
    ASSERT_TRUE(write_image(dir.file("tree"), image_kind::joliet, dir.file("images/disc"), image));
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home);
    start_launcher({}, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"});
    std::string id = find_window(setup_title);
    ASSERT_FALSE(id.empty()) << diagnosis();
    click(id, setup_controls.at("Choose the disc"), 230, 136);
    std::string chooser = find_window("Choose the Brimdisc disc");
    ASSERT_FALSE(chooser.empty()) << diagnosis();
    xdotool({"windowfocus", chooser});
    xdotool({"type", "--delay", "5", image});
    xdotool({"key", "Return"});
    ASSERT_FALSE(find_window(main_title).empty()) << diagnosis();
    EXPECT_TRUE(window_gone(setup_title));
    const std::string stored = store();
    for (const std::string& value :
         {"\"data_lang_none\"=\"" + image + "/lang_none/\"", "\"data_lang_specific\"=\"" + image + "/lang_english/\"",
          "\"data_movie\"=\"" + image + "/movies/\"", "\"startdir\"=\"" + dir.file("images") + "/\""})
        EXPECT_NE(stored.find(value), std::string::npos) << value << " not in\n" << stored;
    press_key(main_title, "Escape");
    EXPECT_EQ(launcher_exit_code(), 0) << dir.read("launcher-output");
}

// The player plays a disc found only when it is the one found: with two, the set-up dialog comes
// first too. A disc the store names, present or not, is the player's to look for.
TEST_F(launcher_session, the_set_up_dialog_shows_only_while_the_player_would_have_no_disc)
{
    struct row {
        std::vector<std::string> discs; // below media/
        const char* stored;             // the store's data_lang_none, or none
        const char* shows;
    };
    const row rows[] = {
        {{"a", "b"}, nullptr, setup_title},           {{}, nullptr, setup_title}, {{"a"}, nullptr, main_title},
        {{"a", "b"}, "/gone/lang_none/", main_title}, {{}, "", setup_title},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all(dir.file("media"));
        std::filesystem::remove_all(dir.file("store"));
        for (const std::string& disc : r.discs)
            std::filesystem::create_directories(dir.file("media/" + disc + "/lang_none"));
        if (r.stored)
            write_store("\"data_lang_none\"=\"" + std::string(r.stored) + "\"\n");
        start_launcher();
        const std::string title = r.shows;
        ASSERT_FALSE(find_window(title).empty()) << title << " with " << r.discs.size() << " discs: " << diagnosis();
        EXPECT_TRUE(window_gone(title == setup_title ? main_title : setup_title));
        press_key(title, "Escape");
        EXPECT_EQ(launcher_exit_code(), 0);
    }
}

// Without a generator there is nothing to write with: the launcher says so and stays, and Exit
// (or Escape) ends it having stored nothing.
TEST_F(launcher_session, first_start_without_a_generator_says_so_and_exit_stores_nothing)
{
    std::filesystem::remove_all(dir.file("media/disc"));
    // The message is a window, not a line on SDL's headless driver that the tests' environment names.
    env.unset_env.push_back("SDL_VIDEODRIVER");
    start_launcher("bin/launcher");
    std::string id = find_window(setup_title);
    ASSERT_FALSE(id.empty()) << diagnosis();
    click(id, setup_controls.at("Write the demo disc"), 230, 136);
    ASSERT_FALSE(find_window("Brimdisc").empty()) << diagnosis();
    press_key("Brimdisc", "Return");
    EXPECT_TRUE(eventually([&] { return window_gone("Brimdisc"); }));
    ASSERT_FALSE(find_window(setup_title).empty()) << diagnosis();
    press_key(setup_title, "Escape");
    EXPECT_EQ(launcher_exit_code(), 0);
    EXPECT_FALSE(std::filesystem::exists(store_path()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/brimdisc/demo")));
}

TEST_F(launcher_session, main_dialog_is_centred_and_shows_its_picture)
{
    start_launcher();
    std::string id = find_window(main_title);
    ASSERT_FALSE(id.empty());
    geometry g = window_geometry(id);
    EXPECT_EQ(g.x, 1024 / 2 - g.width / 2);
    EXPECT_EQ(g.y, 768 / 2 - g.height / 2);
    // 202 x 172 units at a dialog font of at least 14 pixels (this server has 100 dpi): 7 to 10
    // pixels across and 15 to 20 down.
    EXPECT_TRUE(g.width >= 202 * 7 / 4 && g.width <= 202 * 10 / 4) << g.width;
    EXPECT_TRUE(g.height >= 172 * 15 / 8 && g.height <= 172 * 20 / 8) << g.height;

    std::string picture_ppm;
    run_and_capture({"convert", test_paths::source_dir() + "/launcher/launcher_picture.png", "-depth", "8", "ppm:-"},
                    env, picture_ppm);
    rgb_image picture;
    ASSERT_TRUE(parse_ppm(picture_ppm, picture));
    ASSERT_EQ(picture.width, 280);
    ASSERT_EQ(picture.height, 120);
    // The picture sits in the middle of its box (7, 7, 187 x 74 units), at its own size, pixel
    // for pixel.
    int ex = g.x + (7 * 2 + 187) * g.width / (202 * 2) - picture.width / 2;
    int ey = g.y + (7 * 2 + 74) * g.height / (172 * 2) - picture.height / 2;
    auto shown_near = [&](const rgb_image& shot) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                bool same = true;
                for (int y = 0; y < picture.height && same; ++y)
                    for (int x = 0; x < picture.width && same; ++x)
                        same = std::equal(picture.at(x, y), picture.at(x, y) + 3, shot.at(ex + dx + x, ey + dy + y));
                if (same)
                    return true;
            }
        return false;
    };
    bool found = eventually([&] { return shown_near(screenshot()); });
    EXPECT_TRUE(found) << "the picture is not where the dialog places it";
}

// The desktop's scale (Xft.dpi, as xrdb sets it in the root window's resources) sizes the
// dialog's text and with it the whole layout: twice the resolution, about twice the dialog.
TEST_F(launcher_session, the_dialog_grows_with_the_desktops_resolution)
{
    auto main_geometry = [&] {
        start_launcher();
        std::string id = find_window(main_title);
        EXPECT_FALSE(id.empty()) << diagnosis();
        geometry g = window_geometry(id);
        press_key(main_title, "Escape");
        EXPECT_EQ(launcher_exit_code(), 0);
        return g;
    };
    const geometry plain = main_geometry();
    std::string out;
    ASSERT_EQ(run_and_capture({"xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                               "Xft.dpi:\t192\n"},
                              env, out),
              0);
    const geometry scaled = main_geometry();
    // This server reports 100 dpi (15-pixel text); at 192 the text is 28 pixels.
    EXPECT_GE(scaled.width * 100, plain.width * 170) << plain.width << " -> " << scaled.width;
    EXPECT_LE(scaled.width * 100, plain.width * 205) << plain.width << " -> " << scaled.width;
    EXPECT_GE(scaled.height * 100, plain.height * 170) << plain.height << " -> " << scaled.height;
    EXPECT_LE(scaled.height * 100, plain.height * 205) << plain.height << " -> " << scaled.height;
    EXPECT_EQ(scaled.x, 1024 / 2 - scaled.width / 2);
}

TEST_F(launcher_session, options_show_the_stored_choices_and_write_nothing_until_a_click)
{
    struct row {
        const char* stored; // "" for no store at all
        std::vector<std::string> checked;
    };
    const row rows[] = {
        {"", {"16 bits", "640x480", "small"}},
        {"\"option_colordepth\"=\"32\"\n\"option_resolution\"=\"800\"\n\"option_moviesize\"=\"0\"\n",
         {"24 bits", "1024x768", "large"}},
        {"\"option_colordepth\"=\"24\"\n\"option_resolution\"=\"1024\"\n\"option_moviesize\"=\"2\"\n",
         {"24 bits", "1024x768", "large"}},
        // Text without digits reads as 0, which is not the first choice.
        {"\"option_colordepth\"=\"16\"\n\"option_resolution\"=\"abc\"\n", {"16 bits", "1024x768", "small"}},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all(dir.file("store"));
        if (*r.stored)
            write_store(r.stored);
        start_launcher();
        click_main("Options");
        std::string id = find_window(options_title);
        ASSERT_FALSE(id.empty()) << r.stored;
        EXPECT_TRUE(window_gone(main_title)) << "both dialogs at once";
        geometry g = window_geometry(id);
        EXPECT_EQ(g.x, 1024 / 2 - g.width / 2);
        EXPECT_EQ(g.y, 768 / 2 - g.height / 2);
        rgb_image shot = options_showing(g, r.checked);
        for (const auto& [caption, box] : option_controls) {
            if (caption == "Continue")
                continue;
            bool expected = std::find(r.checked.begin(), r.checked.end(), caption) != r.checked.end();
            EXPECT_EQ(shows_checked(shot, g, box), expected) << caption << " with store " << r.stored;
        }
        press_key(options_title, "Escape");
        ASSERT_FALSE(find_window(main_title).empty());
        press_key(main_title, "Escape");
        EXPECT_EQ(launcher_exit_code(), 0);
        if (*r.stored) {
            EXPECT_EQ(store(),
                      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n" + std::string(r.stored))
                << "the store changed without a click";
        } else {
            EXPECT_FALSE(std::filesystem::exists(store_path()));
        }
    }
}

// A session through both dialogs leaves nothing in the user's home but what the XDG base
// directories allow: no folder of the dialog toolkit's own preferences.
TEST_F(launcher_session, a_session_leaves_nothing_in_the_home_outside_the_xdg_folders)
{
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home);
    start_launcher({}, {"HOME=" + home});
    click_main("Options");
    ASSERT_FALSE(find_window(options_title).empty()) << diagnosis();
    click_option("24 bits");
    EXPECT_TRUE(store_has("\"option_colordepth\"=\"24\"")) << store();
    press_key(options_title, "Tab");
    click_option("Continue");
    ASSERT_FALSE(find_window(main_title).empty()) << diagnosis();
    press_key(main_title, "Tab");
    click_main("Exit");
    EXPECT_EQ(launcher_exit_code(), 0);
    // The defaults of the XDG base directories: ~/.config, ~/.cache and ~/.local (data, state).
    const std::vector<std::string> xdg = {".config", ".cache", ".local"};
    for (const auto& entry : std::filesystem::directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(xdg.begin(), xdg.end(), name), xdg.end()) << name << " left in the home";
    }
}

TEST_F(launcher_session, chosen_options_are_stored_at_once_and_the_player_starts_with_them)
{
    install_player("brimdisc");
    start_launcher();
    click_main("Options");
    ASSERT_FALSE(find_window(options_title).empty());
    click_option("24 bits");
    EXPECT_TRUE(store_has("\"option_colordepth\"=\"24\"")) << store();
    click_option("1024x768");
    EXPECT_TRUE(store_has("\"option_resolution\"=\"1024\"")) << store();
    click_option("large");
    EXPECT_TRUE(store_has("\"option_moviesize\"=\"2\"")) << store();
    click_option("16 bits");
    EXPECT_TRUE(store_has("\"option_colordepth\"=\"16\"")) << store();
    geometry g = window_geometry(find_window(options_title));
    rgb_image shot = options_showing(g, {"16 bits", "1024x768", "large"});
    EXPECT_TRUE(shows_checked(shot, g, option_controls.at("16 bits")));
    EXPECT_FALSE(shows_checked(shot, g, option_controls.at("24 bits")));
    EXPECT_TRUE(shows_checked(shot, g, option_controls.at("1024x768"))) << "the groups are not independent";
    EXPECT_TRUE(shows_checked(shot, g, option_controls.at("large"))) << "the groups are not independent";

    // A click on the choice already shown writes it again.
    write_store("\"option_colordepth\"=\"24\"\n");
    click_option("16 bits");
    EXPECT_TRUE(store_has("\"option_colordepth\"=\"16\"")) << store();
    click_option("24 bits");
    EXPECT_TRUE(store_has("\"option_colordepth\"=\"24\"")) << store();

    click_option("Continue");
    ASSERT_FALSE(find_window(main_title).empty());
    EXPECT_TRUE(window_gone(options_title));
    click_main("Start");
    EXPECT_EQ(launcher_exit_code(), 0);
    EXPECT_TRUE(window_gone(main_title));
    std::string record;
    ASSERT_TRUE(player_ran(record));
    // Found without the suffix that the name carries.
    EXPECT_EQ(record.substr(0, record.find('\n')), "brimdisc");
    EXPECT_NE(record.find("\"option_colordepth\"=\"24\""), std::string::npos) << record;
}

TEST_F(launcher_session, main_dialog_ends_the_launcher_starting_the_player_only_from_start)
{
    struct row {
        const char* action; // a button to click or a key to press
        bool is_key;
        bool player_installed;
        bool player_starts;
    };
    const row rows[] = {
        {"Start", false, true, true},
        {"Return", true, true, true},
        {"Exit", false, true, false},
        {"Escape", true, true, false},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all(dir.file("install"));
        std::filesystem::create_directories(dir.file("install"));
        std::filesystem::remove(dir.file("player-ran"));
        if (r.player_installed)
            install_player("brimdisc.exe");
        start_launcher();
        ASSERT_FALSE(find_window(main_title).empty());
        if (r.is_key)
            press_key(main_title, r.action);
        else
            click_main(r.action);
        EXPECT_EQ(launcher_exit_code(), 0) << r.action;
        EXPECT_TRUE(window_gone(main_title)) << r.action;
        std::string record;
        if (r.player_starts)
            EXPECT_TRUE(player_ran(record)) << r.action;
        else
            EXPECT_FALSE(std::filesystem::exists(dir.file("player-ran"))) << r.action;
    }
}

// Tab moves the focus from button to button; Return presses the one that has it, the default
// button only while the focus is on none (a radio button of the options dialog).
TEST_F(launcher_session, return_presses_the_button_that_has_the_focus)
{
    struct row {
        std::vector<std::string> keys;
        const char* pressed; // what the keys must have done
    };
    const row rows[] = {
        {{"Return"}, "Start"},
        {{"Tab", "Return"}, "Options"},
        {{"Tab", "Tab", "Return"}, "Exit"},
        {{"Tab", "Tab", "Tab", "Return"}, "Start"},
        {{"Tab", "Tab", "shift+Tab", "Return"}, "Options"},
    };
    for (const row& r : rows) {
        const std::string keys = testing::PrintToString(r.keys);
        std::filesystem::remove(dir.file("player-ran"));
        install_player("brimdisc.exe");
        start_launcher();
        ASSERT_FALSE(find_window(main_title).empty()) << keys;
        press_keys(main_title, r.keys);
        const std::string pressed = r.pressed;
        if (pressed == "Options") {
            ASSERT_FALSE(find_window(options_title).empty()) << keys << ": " << diagnosis();
            EXPECT_TRUE(window_gone(main_title)) << keys;
            // The focus is on a radio button there: Return is the default button's, Continue.
            press_key(options_title, "Return");
            ASSERT_FALSE(find_window(main_title).empty()) << keys << ": " << diagnosis();
            EXPECT_TRUE(window_gone(options_title)) << keys;
            click_main("Exit");
        }
        EXPECT_EQ(launcher_exit_code(), 0) << keys;
        EXPECT_TRUE(window_gone(main_title)) << keys;
        std::string record;
        if (pressed == "Start")
            EXPECT_TRUE(player_ran(record)) << keys;
        else
            EXPECT_FALSE(std::filesystem::exists(dir.file("player-ran"))) << keys << ": the player started";
    }
}

// The options dialog opens with the focus on "16 bits". The arrow keys move within its radio
// group, round, checking and storing what they reach as a click does; the other groups stay.
TEST_F(launcher_session, arrow_keys_move_within_a_radio_group_and_store_the_choice)
{
    struct row {
        std::vector<std::string> keys;
        const char* depth; // the colour depth shown and stored afterwards
    };
    const row rows[] = {
        {{"Right"}, "24"}, {{"Right", "Right"}, "16"}, {{"Left"}, "24"}, {{"Down"}, "24"}, {{"Down", "Up"}, "16"},
    };
    for (const row& r : rows) {
        const std::string keys = testing::PrintToString(r.keys);
        std::filesystem::remove_all(dir.file("store"));
        start_launcher();
        click_main("Options");
        ASSERT_FALSE(find_window(options_title).empty()) << keys << ": " << diagnosis();
        press_keys(options_title, r.keys);
        const std::string depth = r.depth;
        EXPECT_TRUE(store_has("\"option_colordepth\"=\"" + depth + "\"")) << keys << ": " << store();
        geometry g = window_geometry(find_window(options_title));
        const std::vector<std::string> checked = {depth + " bits", "640x480", "small"};
        rgb_image shot = options_showing(g, checked);
        for (const auto& [caption, box] : option_controls) {
            if (caption != "Continue") {
                EXPECT_EQ(shows_checked(shot, g, box), std::count(checked.begin(), checked.end(), caption) == 1)
                    << keys << ": " << caption;
            }
        }
        EXPECT_EQ(store().find("option_resolution"), std::string::npos) << keys << ": another group moved";
        press_key(options_title, "Escape");
        ASSERT_FALSE(find_window(main_title).empty());
        press_key(main_title, "Escape");
        EXPECT_EQ(launcher_exit_code(), 0);
    }
}

TEST_F(launcher_session, start_runs_the_player_beside_the_launcher_then_on_path_then_in_the_current_directory)
{
    struct row {
        std::vector<std::string> players; // directories holding a stand-in player
        std::string runs;                 // the one that must run
    };
    const row rows[] = {
        {{"bin", "path", "install"}, "bin/brimdisc"},
        {{"path", "install"}, "path/brimdisc"},
        {{"install"}, "install/brimdisc"},
    };
    for (const row& r : rows) {
        for (const char* place : {"bin", "path", "install"}) {
            std::filesystem::remove_all(dir.file(place));
            std::filesystem::create_directories(dir.file(place));
        }
        std::filesystem::remove(dir.file("player-ran"));
        for (const std::string& place : r.players)
            install_player("brimdisc", place);
        start_launcher("bin/launcher");
        click_main("Start");
        EXPECT_EQ(launcher_exit_code(), 0) << r.runs;
        std::string record;
        ASSERT_TRUE(player_ran(record)) << r.runs;
        std::istringstream lines(record);
        std::string name, path;
        std::getline(lines, name);
        std::getline(lines, path);
        EXPECT_EQ(path, dir.file(r.runs));
    }
}

TEST_F(launcher_session, start_without_a_usable_player_says_so_and_ends)
{
    struct row {
        const char* player; // the content of install/brimdisc, nullptr for none
        std::string message;
    };
    const row rows[] = {
        {nullptr, "The player brimdisc was found neither beside the launcher, nor on PATH, nor in the current "
                  "directory."},
        // An executable file that is no program.
        {"not a program", "The player " + dir.file("install/brimdisc") + " could not be started."},
    };
    for (const row& r : rows) {
        std::filesystem::remove(dir.file("launcher-output"));
        std::filesystem::remove(dir.file("install/brimdisc"));
        if (r.player) {
            dir.write("install/brimdisc", r.player);
            std::filesystem::permissions(dir.file("install/brimdisc"), std::filesystem::perms::owner_all);
        }
        // With SDL's headless driver the message box's text goes to standard error.
        start_launcher({}, {"SDL_VIDEODRIVER=dummy"});
        click_main("Start");
        EXPECT_EQ(launcher_exit_code(), 0);
        EXPECT_TRUE(window_gone(main_title));
        EXPECT_EQ(dir.read("launcher-output"), "Brimdisc\n" + r.message + "\n");
    }
}

} // namespace

namespace {

// On a real display the same message is the toolkit's dialog with the error icon, a red "!".
TEST_F(launcher_session, start_without_a_player_shows_an_error_dialog)
{
    // Not on SDL's headless driver, which the tests' environment names.
    env.unset_env.push_back("SDL_VIDEODRIVER");
    start_launcher();
    click_main("Start");
    ASSERT_FALSE(find_window("Brimdisc").empty()) << diagnosis();
    int red = 0, blue = 0;
    eventually([&] {
        const rgb_image shot = screenshot();
        red = blue = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const unsigned char* p = shot.at(x, y);
                red += p[0] == 255 && p[1] == 0 && p[2] == 0;
                blue += p[0] == 0 && p[1] == 0 && p[2] == 255;
            }
        return red >= 20;
    });
    EXPECT_GE(red, 20) << "no red error icon";
    EXPECT_EQ(blue, 0) << "an information icon";
    press_key("Brimdisc", "Return");
    EXPECT_EQ(launcher_exit_code(), 0);
    EXPECT_EQ(dir.read("launcher-output"), "") << "the message went to standard error as well";
}

} // namespace
