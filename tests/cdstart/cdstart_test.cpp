// SPDX-License-Identifier: GPL-3.0-or-later
// The start program run whole on a disc in a temporary directory: stand-in installers record
// how they were started, in one log with the messages the user is shown (standard error, as
// without a display), and a stand-in restart command records that a restart was asked for.
#include "platform/system/tb_registry.h"
#include "platform/testing/tb_test_movie_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace {

const std::string m1 = "The system will now install DirectX and MediaPlayer.\nThis may take a few minutes.";
const std::string m2 = "The installation is now complete.\nStart the Brimdisc CD by\nselecting 'Brimdisc' in the\n"
                       "startmenu.";
const std::string m3 = m2 + "\n\nNow the system will reboot!";
const std::string by_hand = "Please restart the computer now to finish the installation.";

const std::string setup = "cd/setup/setup.exe";
const std::string mp95 = "cd/mediaplayer/mediaplayer64-95-nt4/mpfull-english.exe";
const std::string mp98 = "cd/mediaplayer/mediaplayer64-98/mpfull-english.exe";
const std::string dx7 = "cd/directx/directx7/dxprep.exe";
const std::string dx8 = "cd/directx/directx8/dxprep.exe";

// What the log holds when a program ran from the disc's root, and when a message was shown:
// its title, the product's name, and its text.
std::string ran(const std::string& program, const std::string& args)
{
    return "ran " + program + " in cd as " + args + "\n";
}
std::string box(const std::string& text)
{
    return "Brimdisc\n" + text + "\n";
}
std::string ran_installer(const std::string& program)
{
    bool media_player = program.find("mediaplayer") != std::string::npos;
    return ran(program, media_player ? "setup.exe /Q:A /R:N" : "setup.exe");
}

// Setup programs this system cannot run: a Windows program is never tried; the others are
// executable files that the system refuses to start.
struct unrunnable_setup {
    const char* name;
    bool present;
    std::string bytes;
    uintmax_t size = 0; // when more than the bytes: the rest is a hole of zeros
};
const unrunnable_setup unrunnable_setups[] = {
    {"no setup program", false, ""},
    {"a windows program", true, "MZ\x90 not for this system"},
    {"zero bytes", true, std::string(100, '\0')},
    // The header of a 64-bit program of no type, the rest zeros.
    {"a broken ELF header", true,
     std::string("\x7f"
                 "ELF\x02\x01\x01",
                 7) +
         std::string(57, '\0')},
    {"a huge sparse file", true, "", uintmax_t(1) << 34},
};

class cdstart_run : public ::testing::Test {
protected:
    // A stand-in at this path under the temporary directory, ending with this exit code.
    void place(const std::string& path, int exit_code = 0)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        std::filesystem::copy_file(test_paths::binary_dir() + "/tests/helpers/stand_in", dir.file(path),
                                   std::filesystem::copy_options::overwrite_existing);
        dir.write(path + ".exit", std::to_string(exit_code));
    }
    void place_disc(const std::map<std::string, int>& exit_codes = {}, const std::vector<std::string>& missing = {})
    {
        for (const std::string& program : {setup, mp95, mp98, dx7, dx8}) {
            if (std::find(missing.begin(), missing.end(), program) != missing.end())
                continue;
            auto it = exit_codes.find(program);
            place(program, it == exit_codes.end() ? 0 : it->second);
        }
    }
    void write_store(const std::string& values)
    {
        dir.write("store.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n" + values);
    }
    // The message of the start program's own set-up on a disc without a lang_none directory.
    std::string not_ours(const std::string& missing = "lang_none") const
    {
        return box("This is not the Brimdisc disc: " + std::filesystem::weakly_canonical(dir.file("cd")).string() +
                   " holds no " + missing + " directory.\nNothing was set up.");
    }
    std::string stored(const char* name) const
    {
        scoped_env store("BRIMDISC_REGISTRY", dir.file("store.reg"));
        std::string value;
        return read_registry_value(brimdisc_registry_key, name, value, 260) ? value : "(none)";
    }
    // The setup program on the disc, runnable or not by the run bit, as this one says.
    void place_setup(const unrunnable_setup& kind)
    {
        std::filesystem::remove(dir.file(setup));
        if (!kind.present)
            return;
        dir.write(setup, kind.bytes);
        if (kind.size > kind.bytes.size())
            std::filesystem::resize_file(dir.file(setup), kind.size);
        std::filesystem::permissions(dir.file(setup), std::filesystem::perms::owner_all);
    }
    std::string reboot_command() const { return dir.file("tools/reboot") + " --reboot now"; }
    std::string ran_reboot() const { return "ran tools/reboot in cd as " + reboot_command() + "\n"; }

    // Runs the start program (the build's, or the copy at this path under the temporary
    // directory) from the disc's root, with these words after its name; its exit code.
    int run(const char* version, const char* reboot = nullptr, const std::vector<std::string>& more_env = {},
            const std::vector<std::string>& words = {}, const std::string& copy = {})
    {
        std::filesystem::create_directories(dir.file("cd"));
        child_options options;
        options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("store.reg"), "STAND_IN_ROOT=" + dir.path(),
                           "STAND_IN_LOG=" + dir.file("log"), "SDL_VIDEODRIVER=dummy"};
        options.set_env.insert(options.set_env.end(), more_env.begin(), more_env.end());
        options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "BRIMDISC_WINDOWS_VERSION", "BRIMDISC_REBOOT_COMMAND"};
        if (version)
            options.set_env.push_back(std::string("BRIMDISC_WINDOWS_VERSION=") + version);
        if (reboot)
            options.set_env.push_back(std::string("BRIMDISC_REBOOT_COMMAND=") + reboot);
        options.working_dir = dir.file("cd");
        options.output_file = dir.file("log");
        std::vector<std::string> args = {"cdstart.exe"};
        args.insert(args.end(), words.begin(), words.end());
        std::string program = test_paths::binary_dir() + "/cdstart/cdstart";
        if (!copy.empty()) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(copy)).parent_path());
            std::filesystem::copy_file(program, dir.file(copy), std::filesystem::copy_options::overwrite_existing);
            program = dir.file(copy);
        }
        child_process cdstart(program, args, options);
        int exit_code = -1;
        EXPECT_TRUE(cdstart.wait(20000, exit_code)) << "the start program did not end";
        return exit_code;
    }

    // The log without the notes that explain a bad setting or a missing library.
    std::string log_without_notes() const
    {
        std::istringstream in(dir.read("log"));
        std::string line, kept;
        while (std::getline(in, line))
            if (line.rfind("BRIMDISC_", 0) != 0 && line.find(" cannot be loaded: ") == std::string::npos)
                kept += line + "\n";
        return kept;
    }

    // The launcher is left running, so its line may come after the start program ended. The
    // bound is generous: a loaded machine running the sanitizer build starts programs slowly.
    bool log_reaches(const std::string& expected) const
    {
        for (int i = 0; i < 3000 && log_without_notes() != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return log_without_notes() == expected;
    }

    temp_dir dir;
};

TEST_F(cdstart_run, installs_what_each_system_needs)
{
    struct row {
        const char* version; // nullptr: not set
        std::string expected;
        bool unreadable = false; // a note on standard error says so
    };
    const row rows[] = {
        // Nothing given: a current system, which needs nothing.
        {nullptr, ran(setup, "setup.exe") + box(m2)},
        {"nt 5.0.2195", ran(setup, "setup.exe") + box(m2)},
        {"nt 10.0.19045", ran(setup, "setup.exe") + box(m2)},
        {"nt 3.51.1057", ran(setup, "setup.exe") + box(m2)},
        {"nt 4.0.1381", ran(setup, "setup.exe") + box(m1) + ran_installer(mp95) + box(m2)},
        {"win32 4.0.950", ran(setup, "setup.exe") + box(m1) + ran_installer(mp95) + ran_installer(dx7) + box(m2)},
        {"win32 4.9.5000", ran(setup, "setup.exe") + box(m1) + ran_installer(mp95) + ran_installer(dx7) + box(m2)},
        {"win32 4.10.1998", ran(setup, "setup.exe") + box(m1) + ran_installer(mp98) + ran_installer(dx7) + box(m2)},
        {"win32 4.10.2999", ran(setup, "setup.exe") + box(m1) + ran_installer(mp98) + ran_installer(dx7) + box(m2)},
        // Only the low 16 bits of the build number count: 67758 is 65536 + 2222.
        {"win32 4.10.67758", ran(setup, "setup.exe") + box(m1) + ran_installer(mp98) + ran_installer(dx7) + box(m2)},
        {"win32 4.10.3000", ran(setup, "setup.exe") + box(m1) + ran_installer(dx8) + box(m2)},
        {"win32 4.90.3000", ran(setup, "setup.exe") + box(m1) + ran_installer(dx8) + box(m2)},
        {"win32s 3.10.0", ran(setup, "setup.exe") + box(m1) + ran_installer(mp98) + ran_installer(dx7) + box(m2)},
        // A version that cannot be read installs nothing.
        {"windows 98", ran(setup, "setup.exe") + box(m2), true},
        {"nt 4.0", ran(setup, "setup.exe") + box(m2), true},
        {"nt 4.x.1381", ran(setup, "setup.exe") + box(m2), true},
    };
    for (const row& r : rows) {
        std::filesystem::remove(dir.file("log"));
        place_disc();
        EXPECT_EQ(run(r.version, reboot_command().c_str()), 0) << (r.version ? r.version : "unset");
        EXPECT_EQ(log_without_notes(), r.expected) << (r.version ? r.version : "unset");
        EXPECT_EQ(dir.read("log").find("BRIMDISC_WINDOWS_VERSION=") != std::string::npos, r.unreadable)
            << (r.version ? r.version : "unset");
    }
}

TEST_F(cdstart_run, restarts_only_when_an_installer_asks_for_it)
{
    struct row {
        const char* name;
        const char* version;
        std::map<std::string, int> exit_codes;
        std::vector<std::string> missing;
        const char* reboot; // "" for the stand-in command, nullptr for none
        std::string expected;
        int exit_code = 0;
    };
    const std::string start = ran(setup, "setup.exe") + box(m1);
    const row rows[] = {
        {"media player asks",
         "win32 4.0.950",
         {{mp95, 1}},
         {},
         "",
         start + ran_installer(mp95) + ran_installer(dx7) + box(m3)},
        {"directx asks",
         "win32 4.0.950",
         {{dx7, 1}},
         {},
         "",
         start + ran_installer(mp95) + ran_installer(dx7) + box(m3)},
        {"both ask",
         "win32 4.10.2222",
         {{mp98, 1}, {dx7, 1}},
         {},
         "",
         start + ran_installer(mp98) + ran_installer(dx7) + box(m3)},
        {"other exit codes",
         "win32 4.10.2222",
         {{mp98, 2}, {dx7, 255}},
         {},
         "",
         start + ran_installer(mp98) + ran_installer(dx7) + box(m2)},
        {"nt 4 media player asks", "nt 4.0.1381", {{mp95, 1}}, {}, "", start + ran_installer(mp95) + box(m3)},
        {"me directx asks", "win32 4.90.3000", {{dx8, 1}}, {}, "", start + ran_installer(dx8) + box(m3)},
        {"setup's answer is ignored", "nt 5.0.2195", {{setup, 1}}, {}, "", ran(setup, "setup.exe") + box(m2)},
        // Without its setup program, a disc that is not ours is not set up either, and says so;
        // nothing follows its message.
        {"missing programs do not ask", "win32 4.10.2222", {}, {setup, mp98, dx7}, "", not_ours(), 1},
        {"missing media player, directx asks",
         "win32 4.0.950",
         {{dx7, 1}},
         {mp95},
         "",
         start + ran_installer(dx7) + box(m3)},
        {"no restart command",
         "win32 4.0.950",
         {{mp95, 1}},
         {},
         nullptr,
         start + ran_installer(mp95) + ran_installer(dx7) + box(m3) + box(by_hand)},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all(dir.file("cd"));
        std::filesystem::remove(dir.file("log"));
        place("tools/reboot");
        place_disc(r.exit_codes, r.missing);
        std::string command = reboot_command();
        EXPECT_EQ(run(r.version, r.reboot ? command.c_str() : nullptr), r.exit_code) << r.name;
        bool restarts = r.reboot && r.expected.find(box(m3)) != std::string::npos;
        EXPECT_EQ(log_without_notes(), r.expected + (restarts ? ran_reboot() : "")) << r.name;
    }
}

TEST_F(cdstart_run, tells_the_user_to_restart_when_the_restart_command_fails)
{
    struct row {
        const char* name;
        std::string command;
        std::string expected_tail;
    };
    place("tools/reboot", 1);
    const row rows[] = {
        {"command fails", reboot_command(), ran_reboot() + box(by_hand)},
        {"command missing", dir.file("tools/no-such-reboot"), box(by_hand)},
        {"blank command", "   ", box(by_hand)},
    };
    for (const row& r : rows) {
        std::filesystem::remove(dir.file("log"));
        place_disc({{mp95, 1}});
        EXPECT_EQ(run("win32 4.0.950", r.command.c_str()), 0) << r.name;
        EXPECT_EQ(log_without_notes(), ran(setup, "setup.exe") + box(m1) + ran_installer(mp95) + ran_installer(dx7) +
                                           box(m3) + r.expected_tail)
            << r.name;
    }
}

TEST_F(cdstart_run, an_installed_product_only_starts_its_launcher_without_waiting)
{
    struct row {
        const char* version;
        std::map<std::string, int> exit_codes;
    };
    const row rows[] = {{nullptr, {}}, {"win32 4.0.950", {{mp95, 1}}}, {"nt 4.0.1381", {}}, {"bad", {}}};
    place_disc();
    place("install/launcher");
    write_store("\"startdir\"=\"" + dir.file("install") + "\"\n");
    for (const row& r : rows) {
        std::filesystem::remove(dir.file("log"));
        // The launcher stays until we let it go; the start program must not wait for it.
        dir.write("install/launcher.hold", "");
        std::string name = r.version ? r.version : "unset";
        EXPECT_EQ(run(r.version, reboot_command().c_str()), 0) << name;
        const std::string started = "ran install/launcher in install as launcher.exe\n";
        EXPECT_TRUE(log_reaches(started)) << name;
        EXPECT_EQ(log_without_notes(), started) << name << ": the start program waited for the launcher";
        std::filesystem::remove(dir.file("install/launcher.hold"));
        EXPECT_TRUE(log_reaches(started + "released install/launcher\n")) << name;
    }
}

TEST_F(cdstart_run, a_missing_installation_directory_starts_the_launcher_on_the_disc)
{
    place_disc();
    place("cd/launcher.exe");
    write_store("\"startdir\"=\"" + dir.file("gone") + "\"\n");
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_TRUE(log_reaches("ran cd/launcher.exe in cd as launcher.exe\n"));
}

// An installation directory without a launcher falls back to the launcher installed with the
// start program: beside its own executable, then on PATH. It still runs in the installation
// directory, and where there is none at all standard error says so.
TEST_F(cdstart_run, an_installation_without_its_launcher_starts_the_one_beside_the_start_program_or_on_path)
{
    struct row {
        std::vector<std::string> launchers; // directories holding a stand-in launcher
        std::string expected;
    };
    const std::string none = "cdstart: no launcher could be started, neither in " + dir.file("install") +
                             " nor beside cdstart nor on PATH\n";
    const row rows[] = {
        {{"install", "bin", "path"}, "ran install/launcher in install as launcher.exe\n"},
        {{"bin", "path"}, "ran bin/launcher in install as launcher.exe\n"},
        {{"path"}, "ran path/launcher in install as launcher.exe\n"},
        {{}, none},
    };
    place_disc();
    write_store("\"startdir\"=\"" + dir.file("install") + "\"\n");
    for (const row& r : rows) {
        const std::string name = r.launchers.empty() ? "none" : r.launchers[0];
        for (const char* folder : {"install", "bin", "path"}) {
            std::filesystem::remove_all(dir.file(folder));
            std::filesystem::create_directories(dir.file(folder));
        }
        for (const std::string& folder : r.launchers)
            place(folder + "/launcher");
        std::filesystem::remove(dir.file("log"));
        EXPECT_EQ(run(nullptr, nullptr, {"PATH=" + dir.file("path")}, {}, "bin/cdstart"), 0) << name;
        EXPECT_TRUE(log_reaches(r.expected)) << name << ": " << log_without_notes();
        // Nothing else is started: no installer, no second launcher.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(log_without_notes(), r.expected) << name;
    }
}

TEST_F(cdstart_run, a_start_directory_too_long_for_its_buffer_counts_as_not_installed)
{
    place_disc();
    place("install/launcher");
    // 260 bytes with the terminating zero is the most the value may take.
    std::string fits = dir.file("install") + std::string(259 - dir.file("install").size(), '/');
    std::string too_long = fits + "/";
    write_store("\"startdir\"=\"" + too_long + "\"\n");
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_EQ(log_without_notes(), ran(setup, "setup.exe") + box(m2));

    std::filesystem::remove(dir.file("log"));
    write_store("\"startdir\"=\"" + fits + "\"\n");
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_TRUE(log_reaches("ran install/launcher in install as launcher.exe\n"));
}

TEST_F(cdstart_run, runs_the_real_installer_step_and_reads_its_answer)
{
    struct row {
        const char* name;
        std::vector<std::string> env;
    };
    // A library file that cannot be loaded, found before the system's own. The start program
    // itself does not need this one.
    const std::string library = tb_test_movie_library_file("avformat");
    dir.write("broken/" + library, "not a library");
    const row rows[] = {{"run time present", {}}, {"run time broken", {"LD_LIBRARY_PATH=" + dir.file("broken")}}};
    for (const row& r : rows) {
        std::filesystem::remove(dir.file("log"));
        place_disc({{mp98, 0}}, {dx7});
        std::filesystem::create_directories(dir.file("cd/directx/directx7"));
        std::filesystem::copy_file(test_paths::binary_dir() + "/dxprep/dxprep", dir.file("cd/directx/directx7/dxprep"));
        EXPECT_EQ(run("win32 4.10.2222", reboot_command().c_str(), r.env), 0) << r.name;
        EXPECT_EQ(log_without_notes(), ran(setup, "setup.exe") + box(m1) + ran_installer(mp98) + box(m2)) << r.name;
        bool broken = !r.env.empty();
        EXPECT_EQ(dir.read("log").find(library + " cannot be loaded") != std::string::npos, broken) << r.name;
        std::filesystem::remove(dir.file("cd/directx/directx7/dxprep"));
    }
}

TEST_F(cdstart_run, a_word_on_its_command_line_runs_no_installer_and_no_launcher)
{
    // Whatever the line says, the disc's installers and the installed launcher stay untouched:
    // a mistyped option must never start an installation.
    const std::vector<std::string> lines[] = {{"--bogus"}, {"/Q:A"}, {"--help"}, {"--version"}, {"--help", "-x"}};
    place_disc({{mp95, 1}});
    place("install/launcher");
    for (const char* store : {"", "installed"}) {
        write_store(*store ? "\"startdir\"=\"" + dir.file("install") + "\"\n" : "");
        for (const auto& words : lines) {
            std::filesystem::remove(dir.file("log"));
            const bool answers = words.size() == 1 && (words[0] == "--help" || words[0] == "--version");
            EXPECT_EQ(run("win32 4.0.950", reboot_command().c_str(), {}, words), answers ? 0 : 2) << words[0];
            // Give anything wrongly started the time to leave its line.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::string log = dir.read("log");
            EXPECT_EQ(log.find("ran "), std::string::npos) << words[0] << ": " << log;
            EXPECT_EQ(log.find(m1), std::string::npos) << words[0];
            EXPECT_EQ(log.find(m2), std::string::npos) << words[0];
            if (!answers) {
                EXPECT_EQ(log.rfind("brimdisc-cdstart: ", 0), 0u) << log;
            }
        }
    }
}

// On a system that cannot run the disc's setup program (a Windows program, none at all, or a
// file the system refuses to start) the start program sets the disc up itself: the disc it runs
// from and the launcher installed with it, in the option store. The rest of the flow follows,
// and the next start runs the launcher.
TEST_F(cdstart_run, sets_the_disc_up_itself_where_its_setup_cannot_run_and_starts_the_launcher_next_time)
{
    for (const unrunnable_setup& r : unrunnable_setups) {
        for (const char* folder : {"cd", "bin"})
            std::filesystem::remove_all(dir.file(folder));
        std::filesystem::remove(dir.file("store.reg"));
        std::filesystem::remove(dir.file("log"));
        place_disc({}, {setup});
        place_setup(r);
        // The disc's own names, in the letter case a disc may give them.
        for (const char* set : {"cd/LANG_NONE", "cd/lang_english", "cd/Movies"})
            std::filesystem::create_directories(dir.file(set));
        place("bin/launcher");

        EXPECT_EQ(run("win32 4.10.2222", reboot_command().c_str(), {}, {}, "bin/cdstart"), 0) << r.name;
        EXPECT_EQ(log_without_notes(), box(m1) + ran_installer(mp98) + ran_installer(dx7) + box(m2)) << r.name;
        const std::string cd = std::filesystem::canonical(dir.file("cd")).string();
        EXPECT_EQ(stored("data_lang_none"), cd + "/lang_none/") << r.name;
        EXPECT_EQ(stored("data_lang_specific"), cd + "/lang_english/") << r.name;
        EXPECT_EQ(stored("data_movie"), cd + "/movies/") << r.name;
        EXPECT_EQ(stored("startdir"), std::filesystem::canonical(dir.file("bin")).string() + "/") << r.name;

        std::filesystem::remove(dir.file("log"));
        EXPECT_EQ(run("win32 4.10.2222", reboot_command().c_str(), {}, {}, "bin/cdstart"), 0) << r.name;
        EXPECT_TRUE(log_reaches("ran bin/launcher in bin as launcher.exe\n")) << r.name << ": " << log_without_notes();
    }
}

// The disc's path may hold a backslash: it is part of a name there, and the disc is set up like
// any other. (The disc is reached through a link named "cd", as the stand-ins name the root so.)
TEST_F(cdstart_run, sets_up_a_disc_whose_path_holds_a_backslash)
{
    place_disc({}, {setup});
    for (const char* set : {"cd/lang_none", "cd/lang_english", "cd/movies"})
        std::filesystem::create_directories(dir.file(set));
    place("bin/launcher");
    std::filesystem::rename(dir.file("cd"), dir.file("disc \\ x"));
    std::filesystem::create_directory_symlink("disc \\ x", dir.file("cd"));
    EXPECT_EQ(run("win32 4.10.2222", reboot_command().c_str(), {}, {}, "bin/cdstart"), 0);
    EXPECT_EQ(log_without_notes().find("This is not the Brimdisc disc"), std::string::npos) << log_without_notes();
    const std::string disc = std::filesystem::canonical(dir.file("disc \\ x")).string();
    EXPECT_EQ(stored("data_lang_none"), disc + "/lang_none/");
    EXPECT_EQ(stored("data_lang_specific"), disc + "/lang_english/");
    EXPECT_EQ(stored("data_movie"), disc + "/movies/");
}

// A directory that is not our disc, or a start program installed without a launcher, gets a
// message and no set-up; the store stays as it was. Nothing follows the message: no installer,
// no word of a complete installation, and the exit code says that it failed.
TEST_F(cdstart_run, sets_up_nothing_on_a_disc_that_is_not_ours_or_without_a_launcher)
{
    struct row {
        const char* name;
        std::vector<std::string> sets;
        bool launcher;
        std::string message;
    };
    const std::string no_launcher = box("No launcher is installed beside cdstart or on PATH.\nNothing was set up.");
    const row rows[] = {{"no lang_none", {"cd/lang_english", "cd/movies"}, true, not_ours()},
                        {"no movies", {"cd/lang_none", "cd/lang_english"}, true, not_ours("movies")},
                        {"no launcher", {"cd/lang_none", "cd/lang_english", "cd/movies"}, false, no_launcher}};
    for (const row& r : rows)
        for (const unrunnable_setup& kind : unrunnable_setups) {
            const std::string name = std::string(r.name) + ", " + kind.name;
            for (const char* folder : {"cd", "bin"})
                std::filesystem::remove_all(dir.file(folder));
            std::filesystem::remove(dir.file("log"));
            write_store("\"option_resolution\"=\"1024\"\n");
            const std::string before = dir.read("store.reg");
            place_disc({}, {setup});
            place_setup(kind);
            for (const std::string& set : r.sets)
                std::filesystem::create_directories(dir.file(set));
            if (r.launcher)
                place("bin/launcher");
            std::filesystem::create_directories(dir.file("path"));
            EXPECT_EQ(run("win32 4.10.2222", nullptr, {"PATH=" + dir.file("path")}, {}, "bin/cdstart"), 1) << name;
            EXPECT_EQ(log_without_notes(), r.message) << name;
            EXPECT_EQ(dir.read("store.reg"), before) << name;
        }
}

// An option store that cannot be written (here a directory in its place) fails the set-up as
// well: its message is the last word, and no installer runs after it.
TEST_F(cdstart_run, a_set_up_whose_store_cannot_be_written_ends_with_its_message)
{
    place_disc({}, {setup});
    for (const char* set : {"cd/lang_none", "cd/lang_english", "cd/movies"})
        std::filesystem::create_directories(dir.file(set));
    place("bin/launcher");
    std::filesystem::create_directories(dir.file("store.reg"));
    EXPECT_EQ(run("win32 4.10.2222", reboot_command().c_str(), {}, {}, "bin/cdstart"), 1);
    const std::string log = log_without_notes();
    const std::string message = box("The option store " + dir.file("store.reg") + " cannot be written.");
    ASSERT_GE(log.size(), message.size()) << log;
    EXPECT_EQ(log.substr(log.size() - message.size()), message) << log;
    EXPECT_EQ(log.find("ran "), std::string::npos) << log;
    EXPECT_EQ(log.find(m1), std::string::npos) << log;
    EXPECT_EQ(log.find(m2), std::string::npos) << log;
}

} // namespace
