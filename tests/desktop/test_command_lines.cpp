// SPDX-License-Identifier: GPL-3.0-or-later
// Every program's command line as a person types it: --help and --version answer on standard
// output, a wrong line is refused on standard error with exit code 2 and starts nothing.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

struct program {
    const char* name;
    const char* path;  // under the build tree
    const char* usage; // the start of the help's first line
};

const program programs[] = {
    {"brimdisc", "brimdisc/brimdisc",
     "Usage: brimdisc [--disc PATH] [--windowed | --fullscreen] [--scale MODE]\n"
     "                [--filter MODE] [--display N] | --help | --version\n"},
    {"brimdisc-launcher", "launcher/launcher", "Usage: brimdisc-launcher [--help | --version]\n"},
    {"brimdisc-cdstart", "cdstart/cdstart", "Usage: brimdisc-cdstart [--help | --version]\n"},
    {"brimdisc-dxprep", "dxprep/dxprep", "Usage: brimdisc-dxprep [--help | --version]\n"},
    {"brimdisc-tool", "tools/brimdisc-tool", "Usage: brimdisc-tool COMMAND [ARGUMENTS]\n"},
    {"brimdisc-demodisc", "tools/demodisc/brimdisc-demodisc",
     "Usage: brimdisc-demodisc DIRECTORY | --help | --version\n"},
};

// The second line of every --version.
const std::string version_licence = "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n";

const program& named(const std::string& name)
{
    for (const program& p : programs)
        if (name == p.name)
            return p;
    ADD_FAILURE() << "no program " << name;
    return programs[0];
}

struct run_result {
    int code = -1;
    std::string out, err;
};

// Runs the program in an empty directory of its own, without a display, with an option store,
// a home, a state folder and a lock place of the test's own. The bound only catches a program that does not end; it is
// generous, for a loaded machine running the sanitizer build.
run_result run(const temp_dir& dir, const program& p, const std::vector<std::string>& words)
{
    std::vector<std::string> args = {test_paths::binary_dir() + "/" + p.path};
    args.insert(args.end(), words.begin(), words.end());
    child_options options;
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("store.reg"), "XDG_RUNTIME_DIR=" + dir.path(),
                       "HOME=" + dir.file("home"), "XDG_STATE_HOME=" + dir.file("state")};
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.working_dir = dir.file("cwd");
    options.error_file = dir.file("err");
    for (const char* place : {"cwd", "home", "state"})
        std::filesystem::create_directories(dir.file(place));
    run_result r;
    r.code = run_and_capture(args, options, r.out, 60000);
    r.err = dir.read("err");
    std::filesystem::remove(options.error_file);
    return r;
}

// What a program left in its working directory, its home or its state folder: nothing, not even a
// log with only its banners. Empty when nothing ran, else the first file that shows something did.
std::string what_ran(const temp_dir& dir)
{
    for (const char* place : {"cwd", "home", "state"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file(place)))
            return std::filesystem::relative(entry.path(), dir.path()).string();
    return {};
}

std::string refusal(const std::string& name, const std::string& text)
{
    return name + ": " + text + "\nTry '" + name + " --help' for more information.\n";
}

TEST(command_lines, help_and_version_answer_on_standard_output)
{
    for (const program& p : programs) {
        temp_dir dir;
        for (const char* word : {"--help", "-h"}) {
            run_result help = run(dir, p, {word});
            EXPECT_EQ(help.code, 0) << p.name << " " << word;
            EXPECT_EQ(help.out.rfind(p.usage, 0), 0u) << p.name << " " << word << ":\n" << help.out;
            EXPECT_NE(help.out.find("--version"), std::string::npos) << p.name;
            EXPECT_EQ(help.err, "") << p.name;
        }
        run_result version = run(dir, p, {"--version"});
        EXPECT_EQ(version.code, 0) << p.name;
        EXPECT_EQ(version.out, std::string(p.name) + " " BRIMDISC_PROJECT_VERSION "\n" + version_licence);
        EXPECT_EQ(version.err, "") << p.name;
        // Nothing ran: no store, nothing in the working directory.
        EXPECT_EQ(what_ran(dir), "") << p.name;
        EXPECT_FALSE(std::filesystem::exists(dir.file("store.reg"))) << p.name;
    }
}

TEST(command_lines, a_wrong_line_is_refused_with_code_2_and_starts_nothing)
{
    struct row {
        std::vector<std::string> words;
        std::string refused; // the text after "NAME: "
        bool tool_too;       // brimdisc-tool, whose words are commands, refuses it the same way
    };
    const std::vector<row> rows = {
        {{"--bogus"}, "unknown option --bogus", true},
        {{"-x"}, "unknown option -x", true},
        // After "--" every word is a plain one, which these programs do not take.
        {{"--", "--help"}, "unexpected argument --help", false},
        // A wrong word anywhere wins over a right one.
        {{"--help", "--windowd"}, "unknown option --windowd", true},
        {{"--version", "-v"}, "unknown option -v", true},
        {{"--version", "extra"}, "unexpected argument extra", true},
    };
    for (const program& p : programs) {
        const std::string name = p.name;
        const bool tool = name == "brimdisc-tool";
        for (const row& r : rows) {
            if (tool && !r.tool_too)
                continue;
            // The generator takes one plain word: a directory named "--help" would be written.
            if (name == "brimdisc-demodisc" && r.words[0] == "--")
                continue;
            temp_dir dir;
            run_result result = run(dir, p, r.words);
            EXPECT_EQ(result.code, 2) << p.name << " " << r.words[0];
            EXPECT_EQ(result.out, "") << p.name;
            EXPECT_EQ(result.err, refusal(p.name, r.refused)) << p.name;
            EXPECT_EQ(what_ran(dir), "") << p.name;
        }
    }
}

// What a person reads: the usage first, then lines that fit a terminal of 80 columns, and at the
// end where to report a bug; every command of the tool alike.
TEST(command_lines, help_fits_79_columns_and_ends_with_where_to_report_bugs)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> helps;
    for (const program& p : programs)
        helps.push_back({p.name, {"--help"}});
    for (const char* command : {"list", "cat", "decode-image", "decode-sound", "pack", "setup"})
        helps.push_back({"brimdisc-tool", {"help", command}});
    for (const auto& [name, words] : helps) {
        temp_dir dir;
        run_result r = run(dir, named(name), words);
        const std::string what = name + " " + words.back();
        EXPECT_EQ(r.code, 0) << what;
        EXPECT_EQ(r.out.rfind("Usage: " + name + " ", 0), 0u) << what;
        std::istringstream lines(r.out);
        std::string line, last;
        bool in_usage = true;
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 79u) << what << ": " << line;
            // The usage's own lines go on indented, under the program's name.
            in_usage = in_usage && !line.empty();
            if (in_usage && line.rfind("Usage: ", 0) != 0) {
                EXPECT_EQ(line.rfind("       ", 0), 0u) << what << ": " << line;
            }
            if (!line.empty())
                last = line;
        }
        EXPECT_EQ(last, "Report bugs to: https://github.com/brimdisc/brimdisc/issues") << what;
    }
}

// "--" ends the options: what follows is a plain word even when it looks like an option.
TEST(command_lines, a_double_dash_ends_the_options)
{
    temp_dir dir;
    run_result generator = run(dir, named("brimdisc-demodisc"), {"--", "-x", "extra"});
    EXPECT_EQ(generator.code, 2);
    EXPECT_EQ(generator.err, refusal("brimdisc-demodisc", "unexpected argument extra"));
    EXPECT_EQ(what_ran(dir), "");
    // The tool sets up the disc named "--help" rather than printing its help.
    run_result tool = run(dir, named("brimdisc-tool"), {"setup", "--", "--help"});
    EXPECT_EQ(tool.code, 1);
    EXPECT_EQ(tool.out, "");
    EXPECT_EQ(tool.err, "brimdisc-tool: --help is not a disc: it has no lang_none/ directory\n");
    // The player's own options end there too.
    run_result player = run(dir, named("brimdisc"), {"--", "--windowed"});
    EXPECT_EQ(player.code, 2);
    EXPECT_EQ(player.err, refusal("brimdisc", "unexpected argument --windowed"));
    EXPECT_EQ(what_ran(dir), "");
}

TEST(command_lines, the_player_takes_one_of_windowed_and_fullscreen)
{
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--windowed", "--fullscreen"}, {"--fullscreen", "--help", "--windowed"}}) {
        temp_dir dir;
        run_result r = run(dir, named("brimdisc"), words);
        EXPECT_EQ(r.code, 2) << words[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, refusal("brimdisc", "--windowed and --fullscreen exclude each other"));
        EXPECT_EQ(what_ran(dir), "");
    }
}

TEST(command_lines, plain_words_are_refused_by_the_programs_that_take_none)
{
    for (const program& p : programs) {
        const std::string name = p.name;
        if (name == "brimdisc-tool" || name == "brimdisc-demodisc")
            continue;
        temp_dir dir;
        run_result r = run(dir, p, {"install"});
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err, refusal(name, "unexpected argument install")) << name;
        EXPECT_EQ(what_ran(dir), "") << name;
    }
}

TEST(command_lines, the_demo_disc_generator_takes_exactly_one_directory)
{
    const program& generator = named("brimdisc-demodisc");
    temp_dir dir;
    struct row {
        std::vector<std::string> words;
        std::string refused;
    };
    const row rows[] = {
        {{}, "missing DIRECTORY"},
        {{"disc", "more"}, "unexpected argument more"},
        {{"disc", "--store"}, "unknown option --store"},
    };
    for (const row& r : rows) {
        run_result result = run(dir, generator, r.words);
        EXPECT_EQ(result.code, 2) << r.refused;
        EXPECT_EQ(result.err, refusal(generator.name, r.refused));
        EXPECT_EQ(what_ran(dir), "") << "a disc was written for " << r.refused;
    }
}

TEST(command_lines, the_tool_refuses_an_unknown_command_the_same_way)
{
    temp_dir dir;
    run_result r = run(dir, named("brimdisc-tool"), {"frobnicate"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, refusal("brimdisc-tool", "no command frobnicate"));
}

} // namespace
