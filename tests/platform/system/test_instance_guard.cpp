// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_instance_guard.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks the lock that lets only one player run, taking it from several processes and from several
// guards within one. A guard_holder forks a child that takes the guard, reports the outcome
// through one pipe and holds on until its parent closes another. The fixtures point the
// environment at temporary directories: one supplies a runtime directory, the other a cache to
// fall back on. The remaining tests cover lock file names, links and directories set up by others,
// and what the real player does when it finds the lock taken.
extern char** environ;

namespace {

// The last test works only while this is the name the player itself locks.
const char* const player_name = "\\\\.\\mailslot\\keltavar_brimdisc";

// A second process that takes the guard, reports whether it got it, and holds it until told to go.
class guard_holder {
public:
    // Returns once the child has reported, so holds() is settled from then on and no test has to
    // sleep.
    explicit guard_holder(const std::string& name)
    {
        // report carries the child's answer to the parent and release tells the child to end; in
        // both, index 0 reads and index 1 writes.
        int report[2];
        int release[2];
        // Without pipes pid_ stays -1 and holds_ false, and finish() then has nothing to do.
        if (pipe(report) != 0 || pipe(release) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            // The child must drop its own copy of the write end, or its read below would never see
            // the end of the pipe.
            close(release[1]);
            tb_instance_guard guard(name);
            char got = guard.is_valid() ? 'y' : 'n';
            (void)!write(report[1], &got, 1);
            char ignored;
            (void)!read(release[0], &ignored, 1); // returns when the parent closes its end
            // The guard's destructor does not run here, so the lock goes only because the process
            // ends. _exit also keeps output buffers copied by the fork from being flushed twice.
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before reporting makes the read return
        // 0 instead of blocking; the same happens when fork fails.
        close(report[1]);
        close(release[0]);
        release_fd_ = release[1];
        char got = 0;
        holds_ = read(report[0], &got, 1) == 1 && got == 'y';
        close(report[0]);
    }
    ~guard_holder() { finish(); }

    bool holds() const { return holds_; }

    // Lets the process end and waits for it.
    void finish()
    {
        // Closing is the signal itself; no byte is sent.
        if (release_fd_ >= 0)
            close(release_fd_);
        release_fd_ = -1;
        // After this wait the process and its lock are gone, so callers may take the guard at
        // once. The -1 values make a second call, such as the destructor's, do nothing.
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
    // Also false when the pipes or the fork failed, so a test that expects a refusal should first
    // see another holder succeed.
    bool holds_ = false;
};

class instance_guard : public ::testing::Test {
protected:
    // Must stay above runtime_env_, whose initializer reads its path.
    temp_dir runtime_;
    scoped_env runtime_env_{"XDG_RUNTIME_DIR", runtime_.path()};
};

TEST_F(instance_guard, a_second_process_is_refused_until_the_first_ends)
{
    guard_holder first(player_name);
    ASSERT_TRUE(first.holds());
    EXPECT_TRUE(std::filesystem::exists(runtime_.file("mailslot_keltavar_brimdisc.lock")));

    EXPECT_FALSE(tb_instance_guard(player_name).is_valid());
    guard_holder second(player_name);
    EXPECT_FALSE(second.holds());
    // The second child was forked while the parent held the first one's release pipe and has a
    // copy of its write end. It must end before the first, or first.finish() would wait for ever.
    second.finish();

    first.finish();
    tb_instance_guard after(player_name);
    EXPECT_TRUE(after.is_valid());
    EXPECT_FALSE(guard_holder(player_name).holds());
}

TEST_F(instance_guard, other_names_do_not_collide)
{
    tb_instance_guard player(player_name);
    tb_instance_guard other("\\\\.\\mailslot\\keltavar_launcher");
    EXPECT_TRUE(player.is_valid());
    EXPECT_TRUE(other.is_valid());
}

TEST_F(instance_guard, the_guard_ends_with_its_object_and_is_not_inherited_by_programs_it_starts)
{
    pid_t child = -1;
    {
        // The inner block destroys the guard while the started program lives on. Had that program
        // inherited the lock's open file, it would still hold the name.
        tb_instance_guard guard(player_name);
        ASSERT_TRUE(guard.is_valid());
        char sleep_program[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {sleep_program, seconds, nullptr};
        ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    // The started program still runs, yet the name is free again.
    EXPECT_TRUE(guard_holder(player_name).holds());
    // Spares the test the 30 seconds; waitpid then clears the ended process away.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Runs of dots, slashes, backslashes and underscores shrink to one underscore and none stays in
// front, so "../../etc/passwd" cannot lead out of the lock directory. A name with nothing left
// becomes "instance", and 300 characters are cut to 200 before ".lock" is added.
TEST(instance_guard_names, names_become_plain_file_names)
{
    struct name_case {
        std::string name;
        std::string file;
    } cases[] = {
        {player_name, "mailslot_keltavar_brimdisc.lock"},
        {"../../etc/passwd", "etc_passwd.lock"},
        {"a__b..c", "a_b_c.lock"},
        {"\\\\.\\", "instance.lock"},
        {"", "instance.lock"},
        {std::string(300, 'x'), std::string(200, 'x') + ".lock"},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(tb_instance_guard::lock_file_name(c.name), c.file) << c.name;
}

// Giving a directory to this user takes root's rights, so the tests that call chown fail without
// them.
const uid_t other_user = 65534; // nobody

// A lock place that is not the user's own, as a test running as root can make one.
struct runtime_case {
    const char* what;
    // Sets up the place inside the given directory and returns the value for XDG_RUNTIME_DIR;
    // nullopt leaves the variable unset.
    std::function<std::optional<std::string>(const temp_dir&)> make;
};

class instance_guard_fallback : public ::testing::Test {
protected:
    std::string cached_lock() const { return cache_.file("brimdisc/mailslot_keltavar_brimdisc.lock"); }

    temp_dir cache_;
    temp_dir tmp_;
    scoped_env cache_env_{"XDG_CACHE_HOME", cache_.path()};
    // A private temporary directory lets the tests prove that nothing is put there.
    scoped_env tmp_env_{"TMPDIR", tmp_.path()};
};

// When the runtime directory is missing or not the user's own, the lock goes into the user's
// cache directory, made private, and nothing is put into the shared temporary directory.
TEST_F(instance_guard_fallback, a_runtime_directory_that_is_not_ours_falls_back_to_the_cache)
{
    namespace fs = std::filesystem;
    const runtime_case cases[] = {
        {"unset", [](const temp_dir&) { return std::nullopt; }},
        {"relative", [](const temp_dir&) { return std::string("run/user"); }},
        {"missing", [](const temp_dir& d) { return d.file("gone"); }},
        {"a file",
         [](const temp_dir& d) {
             d.write("file", "");
             return d.file("file");
         }},
        {"another user's",
         [](const temp_dir& d) {
             fs::create_directory(d.file("theirs"));
             EXPECT_EQ(chown(d.file("theirs").c_str(), other_user, other_user), 0);
             // The mode is that of a proper runtime directory, so only the owner can be the reason
             // for refusing it.
             fs::permissions(d.file("theirs"), fs::perms::owner_all);
             return d.file("theirs");
         }},
        {"open to all, like /tmp",
         [](const temp_dir& d) {
             fs::create_directory(d.file("shared"));
             // Here the owner is right and only the mode can be the reason.
             fs::permissions(d.file("shared"), fs::perms::all | fs::perms::sticky_bit);
             return d.file("shared");
         }},
    };
    for (const runtime_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir places;
        scoped_env runtime("XDG_RUNTIME_DIR", c.make(places));
        {
            tb_instance_guard guard(player_name);
            EXPECT_TRUE(guard.is_valid());
            EXPECT_FALSE(guard.is_taken());
            EXPECT_TRUE(fs::is_regular_file(cached_lock()));
            struct stat info;
            // lstat does not follow links, so a link to a directory would fail the check below.
            ASSERT_EQ(lstat(cache_.file("brimdisc").c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            // A second one meets the first in the same place.
            tb_instance_guard second(player_name);
            EXPECT_FALSE(second.is_valid());
            EXPECT_TRUE(second.is_taken());
        }
        for (const auto& entry : fs::recursive_directory_iterator(places.path()))
            EXPECT_EQ(entry.path().filename().string().find(".lock"), std::string::npos) << entry.path();
        EXPECT_FALSE(fs::exists(tmp_.file("brimdisc-" + std::to_string(getuid()))));
        // Removed so that each case has to create the directory, with its private mode, anew.
        fs::remove_all(cache_.file("brimdisc"));
    }
}

// Without XDG_CACHE_HOME the cache is ~/.cache; what others planted in the temporary directory
// under the name an earlier version used does not matter any more.
TEST_F(instance_guard_fallback, the_home_cache_is_used_and_a_planted_temporary_directory_is_ignored)
{
    namespace fs = std::filesystem;
    temp_dir home;
    scoped_env runtime("XDG_RUNTIME_DIR", std::nullopt);
    scoped_env no_cache("XDG_CACHE_HOME", std::nullopt);
    scoped_env home_env("HOME", home.path());
    const std::string planted = tmp_.file("brimdisc-" + std::to_string(getuid()));
    fs::create_directory(planted);
    ASSERT_EQ(chown(planted.c_str(), other_user, other_user), 0);
    // Anyone may write here, so a lock put in this directory would succeed and show up in the
    // is_empty check.
    fs::permissions(planted, fs::perms::all);

    tb_instance_guard guard(player_name);
    EXPECT_TRUE(guard.is_valid());
    EXPECT_TRUE(fs::is_regular_file(home.file(".cache/brimdisc/mailslot_keltavar_brimdisc.lock")));
    EXPECT_TRUE(fs::is_empty(planted));
    struct stat info;
    ASSERT_EQ(stat(home.file(".cache").c_str(), &info), 0);
    // The home directory was empty, so .cache itself had to be made, and it must be private as
    // well.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A cache directory that others could change is refused; the player then gets no guard (and no
// false claim that another one runs).
TEST_F(instance_guard_fallback, a_cache_directory_that_others_control_is_refused)
{
    namespace fs = std::filesystem;
    scoped_env runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string own = cache_.file("brimdisc");

    fs::create_directory(own);
    fs::permissions(own, fs::perms::all);
    tb_instance_guard open_to_all(player_name);
    EXPECT_FALSE(open_to_all.is_valid());
    // Neither valid nor taken means there was no place for a lock; valid false with taken true
    // means another holder.
    EXPECT_FALSE(open_to_all.is_taken());
    EXPECT_TRUE(fs::is_empty(own));

    // Puts the private mode back, so that the next refusal can only come from the owner.
    fs::permissions(own, fs::perms::owner_all);
    ASSERT_EQ(chown(own.c_str(), other_user, other_user), 0);
    EXPECT_FALSE(tb_instance_guard(player_name).is_valid()) << "another user's directory";
    EXPECT_TRUE(fs::is_empty(own));

    fs::remove_all(own);
    fs::create_directory(cache_.file("elsewhere"));
    fs::create_directory_symlink(cache_.file("elsewhere"), own);
    EXPECT_FALSE(tb_instance_guard(player_name).is_valid()) << "directory is a link";
    // A lock file in here would mean that the link had been followed.
    EXPECT_TRUE(fs::is_empty(cache_.file("elsewhere")));
}

// A link in the lock file's place is never followed: it is removed and the file made anew, and
// what it pointed at stays as it was.
TEST_F(instance_guard, a_link_in_place_of_the_lock_file_is_replaced_by_a_file)
{
    namespace fs = std::filesystem;
    const std::string lock = runtime_.file("mailslot_keltavar_brimdisc.lock");
    temp_dir elsewhere;
    struct link_case {
        const char* what;
        std::string target;
    } cases[] = {
        {"to a file", elsewhere.file("victim")},
        {"dangling", elsewhere.file("never-made")},
        {"to a directory", elsewhere.path()},
    };
    elsewhere.write("victim", "keep me");
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves a regular file here, and create_symlink fails on an existing
        // name. On the first round there is nothing to remove, which is no error.
        fs::remove(lock);
        fs::create_symlink(c.target, lock);
        {
            tb_instance_guard guard(player_name);
            EXPECT_TRUE(guard.is_valid());
            EXPECT_FALSE(fs::is_symlink(lock));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
            // A refusal here shows that the guard locked the file now at this path.
            EXPECT_FALSE(guard_holder(player_name).holds()) << "the new file is the lock";
        }
        EXPECT_EQ(elsewhere.read("victim"), "keep me");
        // Opening a dangling link to create a file would have made its target.
        EXPECT_FALSE(fs::exists(elsewhere.file("never-made")));
    }
}

// The player that finds another one running says so in its log, and ends with code 1.
TEST_F(instance_guard, a_second_player_says_so_in_its_log)
{
    temp_dir work;
    guard_holder first(player_name);
    ASSERT_TRUE(first.holds());
    child_options options;
    options.working_dir = work.path();
    // The player has to look in the same runtime directory as first, or it would find the lock
    // free and go on running.
    options.set_env = {"BRIMDISC_REGISTRY=" + work.file("store.reg"), "XDG_RUNTIME_DIR=" + runtime_.path()};
    std::string output;
    EXPECT_EQ(run_and_capture({test_paths::binary_dir() + "/brimdisc/brimdisc"}, options, output), 1);
    const std::string log = work.read("log.txt");
    const std::string line = " - LOG_FLOW: Another player is already running; this one ends\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The first and the last match are the same only when the line occurs once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "said once";
    EXPECT_EQ(log.find("Trying"), std::string::npos) << "no display was tried";
}

} // namespace
