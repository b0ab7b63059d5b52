/*
 * These tests check that a name can be held by one process at a time, that it becomes free when
 * its holder ends, and where its lock file lives. guard_holder supplies the competing process: it
 * forks, takes the guard in the child and reports the outcome through a pipe, then keeps the child
 * alive until finish. The remaining tests cover how names turn into file names and which fallback
 * directories are refused.
 */
#include "scoped_env.h"
#include "tb_instance_guard.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program; posix_spawnp below needs it to
// pass the environment on.
extern char** environ;

namespace {

const char* const player_name = "\\\\.\\mailslot\\keltavar_brimdisc";

// A second process that takes the guard, reports whether it got it, and holds it until told to go.
class guard_holder {
public:
    explicit guard_holder(const std::string& name)
    {
        // report carries the child's answer to the parent; release carries nothing and only
        // signals by being closed.
        int report[2];
        int release[2];
        // After an early return pid_ and release_fd_ are still -1, so holds is false and finish
        // does nothing.
        if (pipe(report) != 0 || pipe(release) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            // The child must drop its own copy of the write end, or its read below would never see
            // the end of file.
            close(release[1]);
            tb_instance_guard guard(name);
            char got = guard.is_valid() ? 'y' : 'n';
            (void)!write(report[1], &got, 1);
            char ignored;
            (void)!read(release[0], &ignored, 1); // returns when the parent closes its end
            // _exit skips the guard's destructor, so it is the end of the process that frees the
            // name, as after a crash.
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before answering makes the read return
        // 0 instead of blocking.
        close(report[1]);
        close(release[0]);
        release_fd_ = release[1];
        char got = 0;
        // This waits for the answer, so once the constructor returns the child has already taken
        // the guard or been refused.
        holds_ = read(report[0], &got, 1) == 1 && got == 'y';
        close(report[0]);
    }
    ~guard_holder() { finish(); }

    bool holds() const { return holds_; }

    // Lets the process end and waits for it.
    void finish()
    {
        // The close must come before waitpid, since the child exits only when this end is closed.
        // The resets to -1 make a second call harmless, as when the destructor follows an explicit
        // finish.
        if (release_fd_ >= 0)
            close(release_fd_);
        release_fd_ = -1;
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
    bool holds_ = false;
};

class instance_guard : public ::testing::Test {
protected:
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
    // The second child was forked while the first one's release end was open and inherited a copy
    // of it. It has to be gone before first.finish, or the first child would see no end of file
    // and the wait would hang.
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
    // Declared outside the block, so that the program can outlive the guard and still be killed
    // afterwards.
    pid_t child = -1;
    {
        tb_instance_guard guard(player_name);
        ASSERT_TRUE(guard.is_valid());
        char sleep_program[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {sleep_program, seconds, nullptr};
        ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    // The started program still runs, yet the name is free again.
    EXPECT_TRUE(guard_holder(player_name).holds());
    // Ends the 30-second sleep at once, and the wait then reaps it.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(instance_guard_names, names_become_plain_file_names)
{
    // Runs of dots, slashes, backslashes and underscores become one underscore, and leading ones
    // are dropped. A name with nothing left becomes "instance", and 300 characters are cut to 200
    // before .lock is added.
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

// Without a runtime directory the lock lives in our own directory in the temporary directory,
// which must be private: a link or an open directory planted there by someone else is refused.
TEST(instance_guard_private_dir, is_made_private_and_refused_when_planted)
{
    temp_dir tmp;
    scoped_env runtime("XDG_RUNTIME_DIR", std::nullopt);
    scoped_env tmpdir("TMPDIR", tmp.path());
    const std::string own = tmp.file("brimdisc-" + std::to_string(getuid()));
    namespace fs = std::filesystem;

    {
        tb_instance_guard guard(player_name);
        EXPECT_TRUE(guard.is_valid());
        struct stat info;
        // lstat doesn't follow links, so a link to a directory would fail the next check.
        ASSERT_EQ(lstat(own.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::exists(own + "/mailslot_keltavar_brimdisc.lock"));
    }

    // The directory exists from the block above and belongs to this user; its open mode alone must
    // lead to refusal.
    fs::permissions(own, fs::perms::all);
    EXPECT_FALSE(tb_instance_guard(player_name).is_valid()) << "world-writable directory";

    fs::remove_all(own);
    fs::create_directory(tmp.file("elsewhere"));
    fs::create_directory_symlink(tmp.file("elsewhere"), own);
    EXPECT_FALSE(tb_instance_guard(player_name).is_valid()) << "directory is a link";
    // Nothing may have been created through the link before the refusal.
    EXPECT_TRUE(fs::is_empty(tmp.file("elsewhere")));
}

} // namespace
