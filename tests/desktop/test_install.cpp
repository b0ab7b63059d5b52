// SPDX-License-Identifier: GPL-3.0-or-later
// The installed set as a user's machine gets it: every file in its place under names no other
// package takes, the desktop entries and the metainfo valid, each manual page rendered without a
// warning, and the Debian package holding exactly what the install holds, clean of lint.
#include "tests/support/child_process.h"
#include "tests/support/staged_install.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const char* const app_id = "io.github.brimdisc.Brimdisc";
const char* const programs[] = {"brimdisc",        "brimdisc-launcher", "brimdisc-cdstart",
                                "brimdisc-dxprep", "brimdisc-tool",     "brimdisc-demodisc"};
const int icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};

// Every file below the prefix that the install must hold, and nothing else.
std::set<std::string> expected_files()
{
    std::set<std::string> files;
    for (const char* program : programs) {
        files.insert(std::string("bin/") + program);
        files.insert(std::string("share/man/man1/") + program + ".1.gz");
    }
    files.insert(std::string("share/applications/") + app_id + ".desktop");
    files.insert(std::string("share/applications/") + app_id + ".Player.desktop");
    files.insert("share/doc/brimdisc/copyright");
    files.insert("share/doc/brimdisc/changelog.gz");
    files.insert("share/doc/brimdisc/readme.txt");
    files.insert(std::string("share/metainfo/") + app_id + ".metainfo.xml");
    for (int size : icon_sizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        files.insert("share/icons/hicolor/" + dim + "/apps/" + app_id + ".png");
    }
    files.insert(std::string("share/icons/hicolor/scalable/apps/") + app_id + ".svg");
    return files;
}

// Paths come back relative to the root, as in "bin/launcher". Directories are left out, so an
// empty one goes unnoticed, and a missing root throws.
std::set<std::string> files_below(const std::string& root)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(std::filesystem::relative(entry.path(), root).string());
    return files;
}

// A file that can't be opened gives an empty string instead of a failure, so it shows up only in
// the caller's checks on the text.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct run_result {
    int code = -1;
    std::string out, err;
};

// Standard error goes through a file in the test's directory. It is read before it is removed, and
// removed so that the next run in the same directory starts without it.
run_result run(const std::vector<std::string>& args, const temp_dir& dir)
{
    child_options options;
    options.error_file = dir.file("err");
    options.working_dir = dir.path();
    run_result r;
    r.code = run_and_capture(args, options, r.out, 60000);
    r.err = dir.read("err");
    std::filesystem::remove(options.error_file);
    return r;
}

// The value of a key of a desktop entry, empty when it has none.
std::string entry_value(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    // The first match wins. With the "=" added, "Exec" matches neither "TryExec=" nor a longer key
    // that begins with it; "Exec=launcher" is cut after 5 characters and gives "launcher".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

class installed : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test looks at an install that
    // failed.
    void SetUp() override { ASSERT_TRUE(install.ok()) << install.output(); }

    // Shared by reference between the tests, so a test must not change it; what a test writes
    // belongs in dir, which is new for each test.
    const staged_install& install = staged_install::shared();
    temp_dir dir;
};

TEST_F(installed, every_file_has_its_place_and_the_programs_can_run)
{
    EXPECT_EQ(files_below(install.root() + "/usr"), expected_files());
    for (const char* program : programs) {
        const std::string path = install.file(std::string("bin/") + program);
        const auto perms = std::filesystem::status(path).permissions();
        EXPECT_NE(perms & std::filesystem::perms::others_exec, std::filesystem::perms::none) << program;
        run_result version = run({path, "--version"}, dir);
        EXPECT_EQ(version.code, 0) << program;
        EXPECT_EQ(version.out, std::string(program) +
                                   " " BRIMDISC_PROJECT_VERSION
                                   "\nLicense GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n");
    }
}

TEST_F(installed, the_programs_name_no_path_of_the_build)
{
    // Built with the source and build directories mapped away, so not even the debug
    // information or a log line's file name tells where the package was built.
#ifdef BRIMDISC_SANITIZED
    GTEST_SKIP() << "the sanitizers keep each source file's path for their reports";
#endif
    for (const char* program : programs) {
        const std::string bytes = read_file(install.file(std::string("bin/") + program));
        ASSERT_FALSE(bytes.empty()) << program;
        EXPECT_EQ(bytes.find(test_paths::source_dir()), std::string::npos) << program;
    }
}

TEST_F(installed, the_copyright_file_names_the_licence_and_each_test_suite_s_own)
{
    const std::string copyright = read_file(install.file("share/doc/brimdisc/copyright"));
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 Brimdisc developers\nLicense: GPL-3+\n"), std::string::npos);
    for (const auto& suite : std::filesystem::directory_iterator(test_paths::source_dir() + "/tests/data")) {
        if (!suite.is_directory())
            continue;
        EXPECT_NE(copyright.find("Files: tests/data/" + suite.path().filename().string() + "/"), std::string::npos)
            << suite.path();
    }
}

TEST_F(installed, desktop_entries_start_installed_programs_and_validate)
{
    const struct {
        const char* file;
        const char* exec;
    } entries[] = {{".desktop", "brimdisc-launcher"}, {".Player.desktop", "brimdisc"}};
    for (const auto& e : entries) {
        const std::string path = install.file(std::string("share/applications/") + app_id + e.file);
        run_result check = run({"desktop-file-validate", path}, dir);
        EXPECT_EQ(check.code, 0) << e.file << check.out << check.err;
        EXPECT_EQ(check.out + check.err, "") << e.file;
        const std::string text = read_file(path);
        EXPECT_EQ(entry_value(text, "Exec"), e.exec);
        EXPECT_TRUE(std::filesystem::exists(install.file(std::string("bin/") + entry_value(text, "Exec"))));
        EXPECT_EQ(entry_value(text, "Icon"), app_id);
        // The window's class is the entry's name, so docks put the window under its entry.
        EXPECT_EQ(entry_value(text, "StartupWMClass") + ".desktop", std::string(app_id) + e.file);
        EXPECT_NE(entry_value(text, "Name[de]"), "") << e.file;
        EXPECT_NE(entry_value(text, "Comment[de]"), "") << e.file;
    }
}

TEST_F(installed, metainfo_validates_alone_and_with_its_desktop_entry_and_icons)
{
    const std::string metainfo = install.file(std::string("share/metainfo/") + app_id + ".metainfo.xml");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"appstreamcli", "validate", "--strict", "--no-net", metainfo},
          std::vector<std::string>{"appstreamcli", "validate-tree", "--no-net", install.root()}}) {
        run_result check = run(command, dir);
        EXPECT_EQ(check.code, 0) << command[1] << "\n" << check.out << check.err;
        for (const char* level : {"W: ", "E: ", "I: "})
            EXPECT_EQ(check.out.find(level), std::string::npos) << command[1] << "\n" << check.out;
    }
    const std::string text = read_file(metainfo);
    EXPECT_NE(text.find("<release version=\"" BRIMDISC_PROJECT_VERSION "\""), std::string::npos) << text;
    for (const char* program : programs)
        EXPECT_NE(text.find(std::string("<binary>") + program + "</binary>"), std::string::npos) << program;
    EXPECT_NE(text.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos) << text;
    // Each screenshot it shows is in the repository, where its address points.
    const std::string repository = "https://raw.githubusercontent.com/brimdisc/brimdisc/main/";
    int screenshots = 0;
    for (size_t at = text.find(repository); at != std::string::npos; at = text.find(repository, at + 1)) {
        const size_t start = at + repository.size();
        const std::string file = text.substr(start, text.find('<', start) - start);
        EXPECT_EQ(read_file(test_paths::source_dir() + "/" + file).rfind("\x89PNG", 0), 0u) << file;
        ++screenshots;
    }
    EXPECT_GE(screenshots, 1);
}

TEST_F(installed, every_manual_page_renders_without_a_warning)
{
    for (const char* program : programs) {
        const std::string page = install.file(std::string("share/man/man1/") + program + ".1.gz");
        run_result unpacked = run({"gzip", "-dc", page}, dir);
        ASSERT_EQ(unpacked.code, 0) << program << unpacked.err;
        dir.write("page.1", unpacked.out);
        // groff reports warnings on standard error and still exits with 0, so the empty error text
        // is the real check; -ww turns all warnings on.
        run_result r = run({"groff", "-ww", "-man", "-Tutf8", dir.file("page.1")}, dir);
        EXPECT_EQ(r.code, 0) << program;
        EXPECT_EQ(r.err, "") << program;
        // The page of this program, of this version, with the options every program takes.
        EXPECT_NE(r.out.find("Brimdisc " BRIMDISC_PROJECT_VERSION), std::string::npos) << program;
        const std::string rendered = r.out;
        std::string plain; // without the overstriking of bold and underlined letters
        // A character followed by a backspace is dropped together with the backspace, and the one
        // printed over it stays: "N\bN" becomes "N" and "_\bx" becomes "x".
        for (size_t i = 0; i < rendered.size(); ++i) {
            if (i + 1 < rendered.size() && rendered[i + 1] == '\b')
                ++i;
            else
                plain += rendered[i];
        }
        // The line break and seven spaces tie the match to the first line of the NAME section.
        EXPECT_NE(plain.find(std::string("NAME\n       ") + program + " - "), std::string::npos) << plain;
        for (const char* option : {"--help", "--version", "SYNOPSIS", "EXIT STATUS"})
            EXPECT_NE(plain.find(option), std::string::npos) << program << " " << option;
    }
}

TEST_F(installed, the_debian_package_holds_exactly_the_install_names_its_libraries_and_is_clean_of_lint)
{
    run_result pack = run({BRIMDISC_CPACK_COMMAND, "-G", "DEB", "--config",
                           test_paths::binary_dir() + "/CPackConfig.cmake", "-B", dir.file("package")},
                          dir);
    ASSERT_EQ(pack.code, 0) << pack.out << pack.err;
    std::string deb;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("package")))
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << pack.out;
    EXPECT_EQ(std::filesystem::path(deb).filename().string().rfind("brimdisc_" BRIMDISC_PROJECT_VERSION "_", 0), 0u)
        << deb;

    run_result contents = run({"dpkg-deb", "-c", deb}, dir);
    ASSERT_EQ(contents.code, 0) << contents.err;
    std::set<std::string> packaged;
    std::istringstream lines(contents.out);
    for (std::string line; std::getline(lines, line);) {
        // "-rwxr-xr-x root/root 643176 2026-12-21 02:53 ./usr/bin/brimdisc"
        const size_t path = line.find(" ./usr/");
        if (line[0] != 'd' && path != std::string::npos)
            packaged.insert(line.substr(path + 7));
    }
    EXPECT_EQ(packaged, files_below(install.root() + "/usr"));

    // The run-time libraries come from what the programs link, the font from the generator.
    run_result depends = run({"dpkg-deb", "-f", deb, "Depends"}, dir);
    ASSERT_EQ(depends.code, 0);
    for (const char* package : {"libsdl2-2.0-0", "libavformat", "libavcodec", "libswscale", "libswresample",
                                "libfltk1.3", "libjpeg62-turbo", "libminizip1", "libfreetype6", "fonts-dejavu-core"})
        EXPECT_NE(depends.out.find(package), std::string::npos) << package << " missing in " << depends.out;

    // What a distribution's checker says: no error, no warning, even when pedantic; and, built
    // with the hardening flags, none of the notes that tell of missing hardening or stripping.
    run_result lint = run({"lintian", "--pedantic", "--display-info", deb}, dir);
    EXPECT_EQ(lint.code, 0) << lint.out << lint.err;
    std::istringstream tags(lint.out);
    for (std::string line; std::getline(tags, line);) {
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
#ifdef BRIMDISC_HARDENED
        for (const char* note :
             {"hardening-no-bindnow", "hardening-no-fortify-functions", "binary-has-unneeded-section"})
            EXPECT_EQ(line.find(note), std::string::npos) << line;
#endif
    }
}

} // namespace
