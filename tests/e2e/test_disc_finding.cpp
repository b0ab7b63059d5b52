// SPDX-License-Identifier: GPL-3.0-or-later
// The real player finding its disc without a set-up: the one disc mounted, when the option store
// names none, and the disc given with --disc, a directory or an image. The store is left alone.
#include "platform/system/tb_registry.h"
#include "tests/e2e/player_walk.h"
#include "tests/support/disc_images.h"
#include "tests/support/test_paths.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class disc_finding : public player_walk {
protected:
    // From the intro to the main menu, then out through the exit screen.
    void play_to_the_end()
    {
        ASSERT_TRUE(wait_until([&](const x_frame& f) {
            return !shows(f, "gfx/start/background.bmp") && !menu_position(f);
        })) << log_text();
        click({width_ / 2, height_ / 2});
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
        leave_through_exit_screen();
        const std::string log = log_text();
        EXPECT_EQ(log.find("LOG_WARNING"), std::string::npos) << log;
        EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
    }
};

// The disc lies in a directory that the test's mount table lists as an iso9660 mount.
TEST_F(disc_finding, a_store_that_names_no_disc_plays_the_one_disc_mounted)
{
    const std::string cd = fs::weakly_canonical(dir_.path()).string() + "/cd rom";
    ASSERT_TRUE(copy_shared_disc(cd));
    dir_.write("mountinfo", "22 1 0:21 / /proc rw - proc proc rw\n36 25 11:0 / " +
                                fs::weakly_canonical(dir_.path()).string() +
                                "/cd\\040rom ro,relatime shared:9 - iso9660 /dev/sr0 ro\n");
    store_names_disc_ = false;
    start_player(640, 480, cd);
    const std::string before = dir_.read("brimdisc.reg");
    play_to_the_end();
    EXPECT_NE(log_text().find("LOG_FLOW: The option store names no disc; playing the disc found at " + cd + "\n"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(dir_.read("brimdisc.reg"), before);
}

// A mount table that is a pipe is not waited for: the disc below a mount folder is played.
TEST_F(disc_finding, a_mount_table_that_is_a_pipe_is_passed_over)
{
    const std::string cd = fs::weakly_canonical(dir_.path()).string() + "/media/cdrom";
    fs::create_directories(dir_.file("media"));
    ASSERT_TRUE(copy_shared_disc(cd));
    ASSERT_EQ(mkfifo(dir_.file("mountinfo").c_str(), 0600), 0);
    store_names_disc_ = false;
    start_player(640, 480, cd);
    play_to_the_end();
    EXPECT_NE(log_text().find("LOG_FLOW: The option store names no disc; playing the disc found at " + cd + "\n"),
              std::string::npos)
        << log_text();
}

// A store brought over from Windows names the disc by its drive letter; the disc found below a
// mount folder is played in the store's language, and the store keeps its values.
TEST_F(disc_finding, a_store_with_drive_letters_plays_the_disc_found)
{
    const std::string cd = fs::weakly_canonical(dir_.path()).string() + "/media/cdrom";
    fs::create_directories(dir_.file("media"));
    ASSERT_TRUE(copy_shared_disc(cd));
    {
        scoped_env store("BRIMDISC_REGISTRY", dir_.file("brimdisc.reg"));
        for (const auto& [name, value] : {std::pair{"data_lang_none", "D:\\lang_none\\"},
                                          {"data_lang_specific", "D:\\LANG_ENGLISH\\"},
                                          {"data_movie", "D:\\movies\\"}})
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, name, value));
    }
    store_names_disc_ = false;
    start_player(640, 480, cd);
    const std::string before = dir_.read("brimdisc.reg");
    play_to_the_end();
    EXPECT_NE(log_text().find("LOG_FLOW: The disc the option store names is not at D:\\lang_none\\; playing the same "
                              "disc found at " +
                              cd + "\n"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(dir_.read("brimdisc.reg"), before);
}

// The store names a disc that is gone; --disc plays the one given, a directory or an image,
// without changing the store.
TEST_F(disc_finding, a_disc_given_on_the_command_line_is_played_for_that_run)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    temp_dir images;
    std::string image;
    ASSERT_TRUE(write_image(disc, image_kind::joliet, images.file("brimdisc"), image));
    for (const std::string& given : {disc, image}) {
        SCOPED_TRACE(given);
        stop_player();
        fs::remove(dir_.file("log.txt"));
        fs::remove(dir_.file("brimdisc.reg"));
        player_args_ = {"--disc", given};
        start_player(640, 480, dir_.file("gone"), disc);
        const std::string before = dir_.read("brimdisc.reg");
        play_to_the_end();
        EXPECT_NE(log_text().find("LOG_FLOW: Playing the disc at " + given + " for this run"), std::string::npos)
            << log_text();
        EXPECT_EQ(dir_.read("brimdisc.reg"), before);
    }
}

// A backslash in the disc's path is part of a name: the store's prefixes and the player's own
// parts of its paths behind them lead into the disc, and so does --disc.
TEST_F(disc_finding, a_disc_whose_path_holds_a_backslash_is_played)
{
    const std::string cd = fs::weakly_canonical(dir_.path()).string() + "/disc \\ x";
    ASSERT_TRUE(copy_shared_disc(cd));
    start_player(640, 480, cd);
    play_to_the_end();

    stop_player();
    fs::remove(dir_.file("log.txt"));
    player_args_ = {"--disc", cd};
    store_names_disc_ = false;
    start_player(640, 480, cd);
    play_to_the_end();
    EXPECT_NE(log_text().find("LOG_FLOW: Playing the disc at " + cd + " for this run"), std::string::npos)
        << log_text();
}

TEST_F(disc_finding, a_path_that_is_no_disc_is_refused_before_the_player_starts)
{
    child_options options;
    options.set_env = {"BRIMDISC_REGISTRY=" + dir_.file("brimdisc.reg"), "XDG_RUNTIME_DIR=" + dir_.path()};
    options.working_dir = dir_.path();
    fs::create_directories(dir_.file("empty"));
    // A cue sheet whose .bin is a pipe: refused without waiting for the pipe's other end.
    fs::create_directories(dir_.file("pipes"));
    ASSERT_EQ(mkfifo(dir_.file("pipes/disc.bin").c_str(), 0600), 0);
    dir_.write("pipes/disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    struct row {
        std::vector<std::string> words;
        std::string error;
    };
    const row rows[] = {
        {{"--disc", dir_.file("empty")}, "brimdisc: --disc " + dir_.file("empty") + ": not a Brimdisc disc"},
        {{"--disc=" + dir_.file("gone")}, "brimdisc: --disc " + dir_.file("gone") + ": not a Brimdisc disc"},
        {{"--disc"}, "brimdisc: --disc takes the path of a disc"},
        {{"--disc="}, "brimdisc: --disc takes the path of a disc"},
        {{"--disc", ""}, "brimdisc: --disc takes the path of a disc"},
        {{"--disc", dir_.file("pipes/disc.cue")},
         "brimdisc: --disc " + dir_.file("pipes/disc.cue") + ": not a Brimdisc disc"},
    };
    for (const row& r : rows) {
        std::vector<std::string> args = {test_paths::binary_dir() + "/brimdisc/brimdisc"};
        args.insert(args.end(), r.words.begin(), r.words.end());
        fs::remove(dir_.file("errors"));
        options.error_file = dir_.file("errors");
        std::string output;
        EXPECT_EQ(run_and_capture(args, options, output, 20000), 2) << r.words[0];
        EXPECT_EQ(dir_.read("errors").rfind(r.error, 0), 0u) << dir_.read("errors");
        EXPECT_FALSE(fs::exists(dir_.file("log.txt")));
    }
}

} // namespace
