// SPDX-License-Identifier: GPL-3.0-or-later
// The user's folders, worked out in one place for the option store, the log, the lock and the
// screenshots: each variable when it holds an absolute path, else its default under the home.
#include "platform/system/tb_user_folders.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Crosses every folder function with every value: an unset, empty or relative variable must give
// the default, and only an absolute path is taken, without its trailing slashes.
TEST(user_folders, each_comes_from_its_variable_else_from_the_home)
{
    struct folder_case {
        const char* variable;
        std::function<std::string()> folder;
        const char* below_home; // nullptr: no default
    } folders[] = {
        {"XDG_CONFIG_HOME", tb_config_home, "/home/u/.config"},
        {"XDG_CACHE_HOME", tb_cache_home, "/home/u/.cache"},
        {"XDG_RUNTIME_DIR", tb_runtime_folder, nullptr},
    };
    struct value_case {
        std::optional<std::string> value;
        const char* expected; // nullptr: the default
    } values[] = {
        {std::nullopt, nullptr}, {"", nullptr}, {"relative/dir", nullptr}, {"/srv/x", "/srv/x"}, {"/srv/x//", "/srv/x"},
    };
    scoped_env home("HOME", "/home/u");
    for (const folder_case& f : folders) {
        for (const value_case& v : values) {
            SCOPED_TRACE(std::string(f.variable) + "=" + v.value.value_or("(unset)"));
            scoped_env variable(f.variable, v.value);
            // A row without an expected value falls back to the folder's default, and a folder
            // without one must come back empty: XDG_RUNTIME_DIR=relative/dir expects "", while
            // XDG_CACHE_HOME=relative/dir expects /home/u/.cache.
            EXPECT_EQ(f.folder(), v.expected ? v.expected : f.below_home ? f.below_home : "");
        }
    }
}

// Makes each folder twice, first below HOME and then below its variable's path, and last checks
// that a base which cannot be a directory is reported as a failure.
TEST(user_folders, the_programs_folders_are_made_private_below_their_base)
{
    temp_dir dir;
    scoped_env home("HOME", dir.file("home"));
    struct made_case {
        const char* variable;
        std::function<bool(std::string&)> make;
        const char* below_home;
    } cases[] = {
        {"XDG_STATE_HOME", tb_make_state_folder, "home/.local/state/brimdisc"},
        {"XDG_CACHE_HOME", tb_make_cache_folder, "home/.cache/brimdisc"},
    };
    for (const made_case& c : cases) {
        SCOPED_TRACE(c.variable);
        std::string path;
        {
            scoped_env variable(c.variable, std::nullopt);
            ASSERT_TRUE(c.make(path));
            EXPECT_EQ(path, dir.file(c.below_home));
        }
        // Neither "set" nor the folder below it exists yet, so the call has to make the whole
        // chain; the trailing slash must not end up doubled before "brimdisc".
        scoped_env variable(c.variable, dir.file(std::string("set/") + c.variable + "/"));
        ASSERT_TRUE(c.make(path));
        EXPECT_EQ(path, dir.file(std::string("set/") + c.variable + "/brimdisc"));
        // Walks up from the new folder to the temporary directory, which is left out: brimdisc,
        // the variable's folder and "set" must each have exactly mode 0700.
        for (fs::path folder = path; folder != dir.path(); folder = folder.parent_path())
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
        // A file in the way: no folder.
        scoped_env blocked(c.variable, dir.file("a file"));
        dir.write("a file", "");
        EXPECT_FALSE(c.make(path));
    }
}

// Adds one source at a time, weakest first, so each expectation shows the newer source overriding
// the one before.
TEST(user_folders, the_pictures_folder_comes_from_user_dirs_then_the_environment_then_home)
{
    temp_dir dir;
    scoped_env home("HOME", dir.file("home"));
    scoped_env config("XDG_CONFIG_HOME", dir.file("config"));
    scoped_env pictures("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(tb_pictures_folder(), dir.file("home/Pictures"));
    {
        scoped_env from_env("XDG_PICTURES_DIR", "/srv/pics/");
        EXPECT_EQ(tb_pictures_folder(), "/srv/pics");
        // The variable is still set here, so this shows the file winning over it, with $HOME
        // expanded and the trailing slash dropped.
        dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n");
        EXPECT_EQ(tb_pictures_folder(), dir.file("home/Bilder"));
    }
    // What the settings name is read without waiting, and only from a regular file.
    fs::remove(dir.file("config/user-dirs.dirs"));
    // A plain read-only open of a FIFO waits for a writer, and none comes here.
    ASSERT_EQ(mkfifo(dir.file("config/user-dirs.dirs").c_str(), 0600), 0);
    // The launch policy forces a thread of its own; a deferred call would never become ready in
    // wait_for.
    auto looking = std::async(std::launch::async, [] { return tb_pictures_folder(); });
    const bool ended = looking.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The future's destructor waits for its thread, so a failed assertion alone would still hang.
    // Opening the write end releases a reader stuck in open, and closing it gives that reader end
    // of file. O_NONBLOCK keeps this open from waiting if no reader is there.
    if (!ended) {
        // Let the test end instead of hanging.
        const int fd = open(dir.file("config/user-dirs.dirs").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }
    ASSERT_TRUE(ended) << "blocked on a FIFO";
    // With the FIFO ignored and the variable unset again, only the default below HOME is left.
    EXPECT_EQ(looking.get(), dir.file("home/Pictures"));
}

} // namespace
