// SPDX-License-Identifier: GPL-3.0-or-later
// The package on the machine as a new user meets it: installed with dpkg, a user of its own
// (made for the test, removed after it) writes the demo disc, starts each menu entry with
// `gio launch` in an environment of only HOME, DISPLAY and XDG_RUNTIME_DIR, plays and quits.
// Nothing lands in the home folder outside its XDG folders, and the purge removes every file
// the package installed. It changes the system, so it runs only as root (as in CI) and only
// where no brimdisc package is installed already.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args, std::string& out, int timeout_ms = 120000)
{
    child_options options;
    return run_and_capture(args, options, out, timeout_ms);
}

int run(const std::vector<std::string>& args)
{
    std::string out;
    return run(args, out);
}

bool package_installed(const std::string& name)
{
    std::string status;
    return run({"dpkg-query", "-W", "-f=${Status}", name}, status) == 0 &&
           status.find("install ok installed") != std::string::npos;
}

// The processes of a user, by their numbers.
std::vector<pid_t> processes_of(uid_t uid)
{
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        if (name.find_first_not_of("0123456789") == std::string::npos && stat(entry.path().c_str(), &info) == 0 &&
            info.st_uid == uid)
            pids.push_back(pid_t(std::stoi(name)));
    }
    return pids;
}

// Everything below the home folder, relative to it.
std::set<std::string> entries_below(const std::string& home)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        found.insert(fs::relative(entry.path(), home).string());
    return found;
}

// The XDG folders a program may write into, and the folders that lead to them.
bool in_xdg_folders(const std::string& path)
{
    for (const char* folder : {".config", ".cache", ".local/share", ".local/state"})
        if (path == folder || path.rfind(std::string(folder) + "/", 0) == 0)
            return true;
    return path == ".local";
}

// A throwaway user with a home and a runtime folder of its own; gone, with anything it still
// runs, when the object is.
class test_user {
public:
    explicit test_user(const std::string& base)
        : name_("brimdisc-t" + std::to_string(getpid())), home_(base + "/home"), runtime_(base + "/run")
    {
        if (run({"useradd", "--create-home", "--home-dir", home_, "--shell", "/bin/sh", name_}) != 0)
            return;
        const passwd* entry = getpwnam(name_.c_str());
        if (!entry)
            return;
        uid_ = entry->pw_uid;
        fs::create_directory(runtime_);
        if (chown(runtime_.c_str(), entry->pw_uid, entry->pw_gid) != 0)
            return;
        fs::permissions(runtime_, fs::perms::owner_all);
        // The user must reach its folders through the test's own.
        fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        made_ = true;
    }
    ~test_user()
    {
        if (uid_ == 0)
            return;
        for (pid_t pid : processes_of(uid_))
            kill(pid, SIGKILL);
        for (int tries = 0; tries < 50 && !processes_of(uid_).empty(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run({"userdel", "--remove", name_});
    }

    bool made() const { return made_; }
    uid_t uid() const { return uid_; }
    const std::string& home() const { return home_; }

    // The command as the user, in its home, with nothing of the test's environment but the
    // display.
    std::vector<std::string> command(const std::string& display, const std::vector<std::string>& words) const
    {
        std::vector<std::string> args = {"runuser",
                                         "-u",
                                         name_,
                                         "--",
                                         "env",
                                         "-i",
                                         "HOME=" + home_,
                                         "DISPLAY=" + display,
                                         "XDG_RUNTIME_DIR=" + runtime_};
        args.insert(args.end(), words.begin(), words.end());
        return args;
    }

private:
    std::string name_, home_, runtime_;
    uid_t uid_ = 0;
    bool made_ = false;
};

// The package is removed again whatever happens in between.
struct package_purge {
    ~package_purge() { run({"dpkg", "--purge", "brimdisc"}); }
};

TEST(new_user, installs_plays_from_each_menu_entry_writes_only_its_xdg_folders_and_purges_clean)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installs a package and makes a user: needs root";
    for (const char* tool : {"/usr/sbin/useradd", "/usr/sbin/runuser", "/usr/bin/gio", "/usr/bin/dpkg"})
        if (access(tool, X_OK) != 0)
            GTEST_SKIP() << "no " << tool;
    if (package_installed("brimdisc"))
        GTEST_SKIP() << "a brimdisc package is installed on this machine; the test leaves it alone";

    temp_dir dir;
    std::string out;
    ASSERT_EQ(run({BRIMDISC_CPACK_COMMAND, "-G", "DEB", "--config", test_paths::binary_dir() + "/CPackConfig.cmake",
                   "-B", dir.file("package")},
                  out),
              0)
        << out;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(dir.file("package")))
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << out;
    std::set<std::string> installed_files;
    ASSERT_EQ(run({"dpkg-deb", "-c", deb}, out), 0);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t path = line.find(" ./usr/");
        if (line[0] != 'd' && path != std::string::npos)
            installed_files.insert(line.substr(path + 2));
    }
    ASSERT_FALSE(installed_files.empty());

    {
        package_purge purge;
        ASSERT_EQ(run({"dpkg", "--install", deb}, out), 0) << out;
        for (const std::string& file : installed_files)
            EXPECT_TRUE(fs::exists(file)) << file;

        temp_dir base;
        test_user user(base.path());
        ASSERT_TRUE(user.made());
        const std::set<std::string> before = entries_below(user.home());
        x_session x(1024, 768);
        ASSERT_TRUE(x.is_valid());
        const std::string display = x.env().set_env[0].substr(8);
        child_options as_user;
        as_user.working_dir = user.home();

        // The demo disc where the launcher's first start would write it, set up for the player.
        const std::string disc = user.home() + "/.local/share/brimdisc/demo";
        ASSERT_EQ(run_and_capture(user.command(display, {"brimdisc-demodisc", disc}), as_user, out, 120000), 0) << out;
        ASSERT_EQ(run_and_capture(user.command(display, {"brimdisc-tool", "setup", disc}), as_user, out, 60000), 0)
            << out;

        const std::string close_window = test_paths::binary_dir() + "/tests/helpers/close_window";
        // The launcher's entry starts the player through its Start button (the button that has
        // the focus, pressed with the space bar); the player's entry starts the player at once.
        const struct {
            const char* entry;
            const char* first_window;
        } entries[] = {{"io.github.brimdisc.Brimdisc.desktop", "Brimdisc launcher"},
                       {"io.github.brimdisc.Brimdisc.Player.desktop", nullptr}};
        for (const auto& e : entries) {
            SCOPED_TRACE(e.entry);
            ASSERT_EQ(run_and_capture(
                          user.command(display, {"gio", "launch", std::string("/usr/share/applications/") + e.entry}),
                          as_user, out, 30000),
                      0)
                << out;
            if (e.first_window) {
                const std::string launcher = x.find_window(e.first_window, 20000);
                ASSERT_FALSE(launcher.empty()) << "no window \"" << e.first_window << "\"";
                x.keys(launcher, {"space"});
            }
            const std::string window = x.find_window("Brimdisc", 20000);
            ASSERT_FALSE(window.empty()) << "no player window";
            std::string props;
            run_and_capture({"xprop", "-id", window, "WM_CLASS"}, x.env(), props);
            EXPECT_NE(props.find("\"io.github.brimdisc.Brimdisc.Player\""), std::string::npos) << props;
            // It plays: the disc's first screen is no black window.
            bool drawn = false;
            for (int tries = 0; tries < 100 && !drawn; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const x_frame shot = x.screenshot();
                for (uint32_t pixel : shot.pixels)
                    drawn = drawn || pixel != 0;
            }
            EXPECT_TRUE(drawn);
            ASSERT_EQ(run_and_capture({close_window, window}, x.env(), out), 0) << out;
            for (int tries = 0; tries < 100 && !processes_of(user.uid()).empty(); ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_TRUE(processes_of(user.uid()).empty()) << "still running after its window was closed";
        }

        for (const std::string& entry : entries_below(user.home()))
            EXPECT_TRUE(before.count(entry) || in_xdg_folders(entry)) << "written into the home folder: " << entry;
    }

    for (const std::string& file : installed_files)
        EXPECT_FALSE(fs::exists(file)) << "left after the purge: " << file;
    EXPECT_FALSE(fs::exists("/usr/share/doc/brimdisc"));
    EXPECT_FALSE(package_installed("brimdisc"));
}

} // namespace
