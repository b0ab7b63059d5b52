// SPDX-License-Identifier: GPL-3.0-or-later
// What a Windows user gets, under Wine: the zip's folder runs each of its programs with nothing
// but what it holds (no DLL from elsewhere), its demo disc generator finds its font beside it;
// the installer puts the programs under Program Files with Start menu entries and an entry in
// the system's list of programs, and its uninstaller takes all of that away again.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/wine/wine_prefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

const char* const programs[] = {"brimdisc", "launcher", "cdstart", "dxprep", "brimdisc-tool", "brimdisc-demodisc"};
constexpr const char* uninstall_key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brimdisc";

// The one file of the build tree whose name ends in suffix ("-win64.zip"); empty when none.
std::string packed(const std::string& suffix)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(windows_build::tree(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("brimdisc-") && name.ends_with(suffix))
            return entry.path().string();
    }
    return {};
}

// Runs a program of the prefix with only the DLLs beside it: no WINEPATH.
int run_alone(const wine_prefix& prefix, const std::vector<std::string>& args, std::string& output)
{
    child_options options;
    for (const std::string& entry : prefix.env())
        if (!entry.starts_with("WINEPATH="))
            options.set_env.push_back(entry);
    options.unset_env = {"WINEPATH", "DISPLAY", "WAYLAND_DISPLAY"};
    return run_and_capture(wine_prefix::command(args[0], {args.begin() + 1, args.end()}), options, output, 60000);
}

// Waits up to 30 s for done() to hold.
bool eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 300; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

class package_under_wine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (windows_build::tree().empty())
            GTEST_SKIP() << "BRIMDISC_WINDOWS_BUILD names no Windows build (scripts/windows.sh --test sets it)";
        ASSERT_TRUE(prefix_.is_valid());
    }

    wine_prefix prefix_;
};

TEST_F(package_under_wine, the_zips_programs_run_with_what_it_holds_and_write_the_demo_disc)
{
    const std::string zip = packed("-win64.zip");
    ASSERT_FALSE(zip.empty()) << "no zip in " << windows_build::tree();
    temp_dir dir;
    std::string output;
    ASSERT_EQ(run_and_capture({"unzip", "-q", zip, "-d", dir.path()}, {}, output), 0) << output;
    const std::string folder = dir.file(fs::path(zip).stem().string());
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        const std::string exe = folder + "/" + program + ".exe";
        ASSERT_TRUE(fs::is_regular_file(exe));
        EXPECT_EQ(run_alone(prefix_, {exe, "--version"}, output), 0) << output;
        EXPECT_NE(output.find(" 0."), std::string::npos) << output;
    }
    for (const char* text : {"README-Brimdisc.txt", "LICENSE.txt", "readme.txt", "brimdisc.txt"})
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + text)) << text;
    const std::string disc = dir.file("disc");
    EXPECT_EQ(run_alone(prefix_, {folder + "/brimdisc-demodisc.exe", windows_path(disc)}, output), 0) << output;
    EXPECT_TRUE(fs::is_directory(disc + "/lang_none")) << output;
}

TEST_F(package_under_wine, the_installer_installs_under_program_files_and_the_uninstaller_removes_it)
{
    const std::string installer = packed("-win64-setup.exe");
    if (installer.empty())
        GTEST_SKIP() << "no installer in " << windows_build::tree() << " (NSIS is not installed)";
    std::string output;
    ASSERT_EQ(prefix_.run({installer, "/S"}, output, 120000), 0) << output;
    const std::string folder = prefix_.linux_path("C:\\Program Files\\Brimdisc");
    const std::string menu = prefix_.linux_path("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Brimdisc");
    ASSERT_TRUE(eventually([&] { return fs::is_regular_file(folder + "/uninstall.exe"); })) << folder;
    for (const char* program : programs)
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + program + ".exe")) << program;
    EXPECT_TRUE(fs::is_regular_file(menu + "/Brimdisc.lnk"));
    EXPECT_TRUE(fs::is_regular_file(menu + "/Brimdisc Player.lnk"));
    EXPECT_EQ(prefix_.run({"reg", "query", uninstall_key, "/v", "DisplayName"}, output), 0) << output;
    EXPECT_EQ(run_alone(prefix_, {"C:\\Program Files\\Brimdisc\\brimdisc.exe", "--version"}, output), 0) << output;

    // The uninstaller copies itself away and goes on from there, so its end is waited for.
    ASSERT_EQ(prefix_.run({"C:\\Program Files\\Brimdisc\\uninstall.exe", "/S"}, output, 120000), 0) << output;
    EXPECT_TRUE(eventually([&] { return !fs::exists(folder); })) << folder;
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_NE(prefix_.run({"reg", "query", uninstall_key}, output), 0) << output;
}

} // namespace
