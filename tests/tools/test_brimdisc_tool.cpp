// SPDX-License-Identifier: GPL-3.0-or-later
// brimdisc-tool as a user runs it: arguments in, files, standard output, standard error and the
// exit code out.
#include "files/tb_fileloader_pack.h"
#include "files/tb_pack_writer.h"
#include "platform/system/tb_registry.h"
#include "platform/system/tb_registry_text.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/test_paths.h"
#include "tests/support/zip_builder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>

namespace {
// The code stays -1 until a run has filled it in.
struct run_result {
    int code = -1;
    std::string out, err;
};

// Runs the tool in dir with extra environment entries, capturing both output streams.
run_result run_tool(const temp_dir& dir, std::vector<std::string> args, const std::vector<std::string>& env = {})
{
    // The program's own path goes in front, so tests pass just the words a user would type after
    // the tool's name.
    args.insert(args.begin(), test_paths::binary_dir() + "/tools/brimdisc-tool");
    child_options options;
    options.set_env = env;
    options.working_dir = dir.path();
    // Standard error goes through a file in the test's directory, while standard output is
    // captured directly. Kept apart, the two let a test check that a failure leaves standard
    // output empty.
    options.error_file = dir.file(".tool-err");
    run_result result;
    result.code = run_and_capture(args, options, result.out);
    result.err = dir.read(".tool-err");
    // Removed so that the next run in the same directory meets only what the test put there.
    std::filesystem::remove(options.error_file);
    return result;
}

// name -> {size, source} lines of list, and the hidden copies separately.
struct listing {
    std::map<std::string, std::pair<std::string, std::string>> served;
    std::vector<std::string> hidden;
};

// Splits each line at its tabs. Three fields are a served name, its size and its source; a fourth
// field "hidden" marks a copy that another source covers. Of a hidden line the name and source are
// kept, joined by a space, and the size is dropped. A line of another shape fails the test without
// stopping the parse.
listing parse_list(const std::string& out)
{
    listing l;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');)
            fields.push_back(field);
        if (fields.size() == 4 && fields[3] == "hidden")
            l.hidden.push_back(fields[0] + " " + fields[2]);
        else if (fields.size() == 3)
            l.served[fields[0]] = {fields[1], fields[2]};
        else
            ADD_FAILURE() << "unexpected line: " << line;
    }
    return l;
}

TEST(brimdisc_tool, help_version_and_wrong_usage)
{
    temp_dir dir;
    run_result help = run_tool(dir, {"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* command : {"list", "cat", "decode-image", "decode-sound", "pack", "--dir", "--pack", "--disc"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    // The toolbox's messages go to standard error, as the help and the manual page say: the
    // tool keeps no log.txt.
    EXPECT_EQ(help.out.find("log.txt"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("messages to standard error"), std::string::npos) << help.out;
    std::ifstream page_file(test_paths::source_dir() + "/desktop/man/brimdisc-tool.1.in");
    const std::string page((std::istreambuf_iterator<char>(page_file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("log.txt"), std::string::npos);
    EXPECT_NE(page.find("messages to standard error"), std::string::npos);
    run_result version = run_tool(dir, {"--version"});
    EXPECT_EQ(version.code, 0);
    const std::string prefix = "brimdisc-tool ";
    // Leaves room after the prefix for at least one character of the version and the line's end.
    ASSERT_GT(version.out.size(), prefix.size() + 1);
    EXPECT_EQ(version.out.substr(0, prefix.size()), prefix);
    const std::string licence = "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n";
    const size_t line_end = version.out.find('\n');
    // The first character that is neither a digit nor a dot must be the newline itself. For
    // "brimdisc-tool 1.2" the search starts at 14 and must stop at 17; a suffix such as "-dev"
    // would stop it earlier.
    EXPECT_EQ(version.out.find_first_not_of("0123456789.", prefix.size()), line_end) << version.out;
    EXPECT_EQ(version.out.substr(line_end + 1), licence) << version.out;
    run_result command_help = run_tool(dir, {"pack", "--help"});
    EXPECT_EQ(command_help.code, 0);
    EXPECT_NE(command_help.out.find("Usage: brimdisc-tool pack"), std::string::npos);

    // Each of these is a mistake in the command line itself and must exit with 2, unlike a file
    // that is missing or damaged, which gives 1 in the tests below. Among them are an option
    // without its value, an image without an output name and an archive number of three digits.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"frobnicate"},
        {"help", "frobnicate"},
        {"cat", "a.txt"},
        {"cat", "--dir"},
        {"list", "--dir", ".", "--bogus"},
        {"list", "--resolution", "1024", "--dir", "."},
        {"decode-image", "only-one.bmp"},
        {"pack", "d", "base", "--number", "100"},
    };
    for (const auto& args : wrong) {
        run_result r = run_tool(dir, args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_FALSE(r.err.empty());
        // The complaint belongs on standard error alone, so that a script reading the output does
        // not take it for a result.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(brimdisc_tool, list_shows_the_source_that_serves_each_name_in_search_order)
{
    temp_dir dir;
    // The contents differ in length on purpose: the size column then tells which copy is served.
    // For gfx/a.bmp, 2 would mean data00 and 3 means data01.
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"gfx/a.bmp", "a0"}, {"gfx/b.bmp", "b0"}, {"c.ini", "c0"}}));
    ASSERT_TRUE(tb_write_pack(dir.file("data01.pak"), {{"gfx/a.bmp", "a1!"}}));
    dir.write("loose/GFX/B.BMP", "b loose");
    dir.write("loose/d.wav", "d");

    // The built-in source is left out so that the served names can be counted exactly, and --all
    // adds the lines of hidden copies.
    run_result r = run_tool(dir, {"list", "--pack", "data", "--dir", "loose", "--all", "--no-builtin"});
    ASSERT_EQ(r.code, 0) << r.err;
    listing l = parse_list(r.out);
    const std::string pack0 = tb_fileloader_pack::archive_name("data", 0),
                      pack1 = tb_fileloader_pack::archive_name("data", 1);
    // Within one pack name the archive with the higher number wins, so data01 covers data00 here,
    // while c.ini still comes from data00.
    EXPECT_EQ(l.served["gfx/a.bmp"], std::make_pair(std::string("3"), pack1));
    EXPECT_EQ(l.served["c.ini"], std::make_pair(std::string("2"), pack0));
    // The directory, searched first, serves the pack's name through its case-blind lookup.
    EXPECT_EQ(l.served["gfx/b.bmp"], std::make_pair(std::string("7"), std::string("loose/")));
    EXPECT_EQ(l.served["GFX/B.BMP"], std::make_pair(std::string("7"), std::string("loose/")));
    EXPECT_EQ(l.served["d.wav"], std::make_pair(std::string("1"), std::string("loose/")));
    // This count comes after the lookups, and operator[] adds a name that is not there; a missing
    // name has by then already failed its own comparison.
    EXPECT_EQ(l.served.size(), 5u);
    // Both spellings also fold onto the first pack's entry, which the directory hides.
    EXPECT_EQ(l.hidden, (std::vector<std::string>{"GFX/B.BMP " + pack0, "gfx/b.bmp " + pack0}));

    // Without --no-builtin the listing also has the names that the program itself carries.
    run_result builtin = run_tool(dir, {"list", "--dir", "loose"});
    ASSERT_EQ(builtin.code, 0);
    EXPECT_EQ(parse_list(builtin.out).served["gfx/general.fnt"].second, "built-in");
}

// The store stands in for an installed disc: it names the language folders, the movie folder and
// the resolution. The test first checks the list of sources while none of those folders exist,
// then puts files into two of them and checks which source serves each name.
TEST(brimdisc_tool, disc_sources_come_from_the_option_store_in_the_players_order)
{
    temp_dir dir;
    tb_registry_text store;
    ASSERT_TRUE(store.parse("REGEDIT4\n"));
    const std::string section = std::string("HKEY_LOCAL_MACHINE\\") + brimdisc_registry_key;
    const std::string none = dir.file("lang_none/"), german = dir.file("lang_german/"), movies = dir.file("movies/");
    ASSERT_TRUE(store.set(section, "data_lang_none", none));
    ASSERT_TRUE(store.set(section, "data_lang_specific", german));
    ASSERT_TRUE(store.set(section, "data_movie", movies));
    ASSERT_TRUE(store.set(section, "option_resolution", "1024"));
    dir.write("store.reg", store.text());
    // The environment variable points the tool at this store instead of the one of the user
    // running the tests.
    const std::vector<std::string> env = {"BRIMDISC_REGISTRY=" + dir.file("store.reg")};

    // The first case takes the resolution from the store and the small movies by default. The
    // others show that an option on the command line overrides one choice and leaves the other
    // alone.
    struct {
        std::vector<std::string> options;
        std::string resolution, movie;
    } cases[] = {{{}, "res_1024x768", "res_small/"},
                 {{"--resolution", "640"}, "res_640x480", "res_small/"},
                 {{"--movie-size", "2"}, "res_1024x768", "res_large/"}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"list", "--sources", "--disc", "--no-builtin"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        run_result r = run_tool(dir, args, env);
        ASSERT_EQ(r.code, 0) << r.err;
        // Built in search order: the movie folder, then the specific language before the neutral
        // one, and in each language res_none before the chosen resolution, a directory before the
        // pack beside it. That makes 1 + 2 * 4 = 9 numbered lines, the last being the neutral
        // language's pack for the resolution.
        std::string expected;
        int n = 0;
        auto line = [&](const char* kind, const std::string& label) {
            expected += std::to_string(++n) + "\t" + kind + "\t" + label + "\n";
        };
        line("directory", movies + c.movie);
        for (const std::string& prefix : {german, none}) {
            line("directory", prefix + "res_none/data/");
            line("pack", prefix + "res_none/data");
            line("directory", prefix + c.resolution + "/data/");
            line("pack", prefix + c.resolution + "/data");
        }
        EXPECT_EQ(r.out, expected);
    }

    // The names are listed with the Linux paths of the archive and directory serving them.
    std::filesystem::create_directories(dir.file("lang_none/res_none"));
    ASSERT_TRUE(tb_write_pack(dir.file("lang_none/res_none/data00.pak"), {{"gfx/a.bmp", "a"}}));
    dir.write("lang_german/res_1024x768/data/gfx/b.bmp", "bb");
    run_result names = run_tool(dir, {"list", "--disc", "--no-builtin"}, env);
    ASSERT_EQ(names.code, 0) << names.err;
    // Lines are ordered by name, not by source: gfx/a.bmp comes first although its pack is
    // searched after the directory that holds gfx/b.bmp.
    EXPECT_EQ(names.out,
              "gfx/a.bmp\t1\t" + none + "res_none/data00.pak\n" + "gfx/b.bmp\t2\t" + german + "res_1024x768/data/\n");

    tb_registry_text empty;
    ASSERT_TRUE(empty.parse("REGEDIT4\n"));
    dir.write("empty.reg", empty.text());
    // A store that can be read but names no folders leaves --disc nothing to open, which counts as
    // wrong usage and exits with 2.
    run_result none_there = run_tool(dir, {"list", "--disc"}, {"BRIMDISC_REGISTRY=" + dir.file("empty.reg")});
    EXPECT_EQ(none_there.code, 2);
    EXPECT_NE(none_there.err.find("names no data directories"), std::string::npos);
}

TEST(brimdisc_tool, cat_writes_the_bytes_the_player_reads)
{
    temp_dir dir;
    // More than 64 KiB of arbitrary byte values, so a conversion of line ends or a stop at a zero
    // byte on the way to standard output would show.
    const std::string binary = pattern_bytes(70000, 9);
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"gfx/x.bin", binary}}));
    // Flipping the lowest bit of the CRC-32 leaves the name, sizes and data intact, so the
    // checksum is the one thing that can give the damage away.
    dir.write("damaged00.pak", build_zip({[] {
                  zip_entry e = stored_entry("bad.bin", "bad bytes");
                  e.crc ^= 1;
                  return e;
              }()}));
    // Asked for in capitals although the pack stores the name in small letters: the lookup ignores
    // case.
    run_result ok = run_tool(dir, {"cat", "GFX/X.BIN", "--pack", "data"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, binary);

    run_result missing = run_tool(dir, {"cat", "gfx/y.bin", "--pack", "data"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("gfx/y.bin"), std::string::npos);
    run_result damaged = run_tool(dir, {"cat", "bad.bin", "--pack", "damaged"});
    EXPECT_EQ(damaged.code, 1);
    // The checksum has to be verified before the first byte goes out, or the bad bytes would
    // already have been printed.
    EXPECT_TRUE(damaged.out.empty());
    EXPECT_NE(damaged.err.find("cannot be read"), std::string::npos);
}

TEST(brimdisc_tool, decode_image_writes_the_decoded_pixels_as_ppm)
{
    temp_dir dir;
    const std::string bmp = test_images::make_bmp({5, 3});
    // The capital extension checks that the image format is recognised whatever the case.
    dir.write("pic.BMP", bmp);
    ASSERT_TRUE(tb_write_pack(dir.file("data00.pak"), {{"gfx/pic.bmp", bmp}}));
    // A P6 file is a short text header followed by three bytes a pixel without padding, here 5 * 3
    // * 3 = 45 bytes.
    const std::string expected = "P6\n5 3\n255\n" + test_images::pattern(5, 3);

    // With no source option the name is a file on disk, relative to the working directory; with
    // --pack it is looked up in the archive. Both ways must give the same pixels.
    run_result disk = run_tool(dir, {"decode-image", "pic.BMP", "out.ppm"});
    EXPECT_EQ(disk.code, 0) << disk.err;
    EXPECT_EQ(dir.read("out.ppm"), expected);
    run_result packed = run_tool(dir, {"decode-image", "gfx/pic.bmp", "packed.ppm", "--pack", "data"});
    EXPECT_EQ(packed.code, 0) << packed.err;
    EXPECT_EQ(dir.read("packed.ppm"), expected);

    dir.write("bad.jpg", "not a jpeg at all");
    dir.write("short.bmp", bmp.substr(0, 60));
    dir.write("pic.gif", "GIF89a");
    // Contents that are no JPEG, a BMP cut off after 60 bytes, a format that is not accepted and a
    // file that is not there. Each must exit with 1, name the file and leave no output behind.
    for (const char* name : {"bad.jpg", "short.bmp", "pic.gif", "absent.bmp"}) {
        run_result r = run_tool(dir, {"decode-image", name, "rejected.ppm"});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("rejected.ppm"))) << name;
    }
}

// Builds the plainest PCM file: a 44-byte header and the samples. The decode test compares the
// tool's output with it byte for byte, so chunk order, sizes and padding all matter.
std::string wave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples)
{
    std::string w = "RIFF";
    // Writes the low byte first, as RIFF requires: put(16, 4) gives 10 00 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            w += char(v >> (8 * i));
    };
    // Counts everything after this field: "WAVE", the format chunk with its 8-byte head, the data
    // chunk's head, the samples and the padding. For 1001 bytes of samples that is 4 + 8 + 16 + 8
    // + 1001 + 1 = 1038.
    put(uint32_t(4 + 8 + 16 + 8 + samples.size() + (samples.size() & 1)), 4);
    w += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes a second, then bytes for one sample of all channels: 22050 Hz in 16-bit stereo gives
    // 88200 and 4.
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    w += "data";
    put(uint32_t(samples.size()), 4);
    w += samples;
    // Chunks are padded to an even length. The padding counts in the RIFF size but not in the data
    // chunk's own size.
    if (samples.size() & 1)
        w += '\0';
    return w;
}

TEST(brimdisc_tool, decode_sound_writes_the_samples_the_player_plays)
{
    temp_dir dir;
    struct {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        size_t bytes;
    } cases[] = {{1, 11025, 8, 1001}, {2, 22050, 16, 4000}, {1, 44100, 16, 2}};
    for (const auto& c : cases) {
        const std::string samples = pattern_bytes(c.bytes, c.rate);
        const std::string input = wave(c.channels, c.rate, c.bits, samples);
        dir.write("in.wav", input);
        run_result r = run_tool(dir, {"decode-sound", "in.wav", "out.wav"});
        EXPECT_EQ(r.code, 0) << r.err;
        // Uncompressed input comes out as the same canonical file.
        EXPECT_EQ(dir.read("out.wav"), input) << c.rate;
    }
    dir.write("bad.wav", "RIFF\x04\0\0\0WAVE");
    run_result bad = run_tool(dir, {"decode-sound", "bad.wav", "never.wav"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("bad.wav"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.wav")));
}

TEST(brimdisc_tool, pack_builds_an_archive_the_pack_source_reads)
{
    temp_dir dir;
    // A nested name, contents that compress to almost nothing, and an empty file, which must still
    // get an entry of its own.
    const std::map<std::string, std::string> files = {
        {"gfx/tm01/config.ini", "[a]\r\nb=1\r\n"}, {"gfx/tm01/back.bmp", std::string(10000, '\0')}, {"empty", ""}};
    for (const auto& [name, data] : files)
        dir.write("src/" + name, data);
    for (std::string how : {"--store", ""}) {
        // The target is given with a backslash and has to end up in the folder out, as the checks
        // with a forward slash show.
        std::vector<std::string> args = {"pack", "src", "out\\data", "--number", "0"};
        // An empty word would reach the tool as an argument, so the default run passes none.
        if (!how.empty())
            args.push_back(how);
        std::filesystem::create_directories(dir.file("out"));
        run_result r = run_tool(dir, args);
        ASSERT_EQ(r.code, 0) << r.err;
        {
            // Closed before the folder goes: Windows removes no file that is open.
            tb_fileloader_pack pack(dir.file("out/data"));
            ASSERT_EQ(pack.count(), 1u);
            EXPECT_EQ(pack.archive(0).entries().size(), files.size());
            for (const auto& [name, data] : files) {
                std::string out;
                // Asks for far more than the file holds; the read ends with the data, so the
                // comparison covers the whole file.
                EXPECT_TRUE(pack.read_range(name, 0, UINT32_MAX, out)) << name;
                EXPECT_EQ(out, data) << name;
            }
        }
        // Stored, the zeros take their full room; deflated, almost none.
        uintmax_t size = std::filesystem::file_size(dir.file("out/data00.pak"));
        // Compares two truths, so it checks both runs: above 10000 bytes with --store, and not
        // above it without.
        EXPECT_EQ(size > 10000, how == "--store") << size;
        std::filesystem::remove_all(dir.file("out"));
    }

    std::filesystem::create_directories(dir.file("nothing"));
    // With no file to pack, the command fails and leaves no empty archive.
    run_result empty = run_tool(dir, {"pack", "nothing", "x"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x00.pak")));
    // The number fills two digits in the file name, so 7 becomes data07.pak. The archive is
    // written into the very folder being packed, which sets up the second run.
    run_result numbered = run_tool(dir, {"pack", "src", "src/data", "--number", "7"});
    EXPECT_EQ(numbered.code, 0) << numbered.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("src/data07.pak")));
    run_result again = run_tool(dir, {"pack", "src", "src/data", "--number", "7"});
    EXPECT_EQ(again.code, 0) << again.err; // the archive inside the directory is not packed into itself
}
} // namespace

namespace {

// The tool writes only what it is asked to: no log.txt where it runs nor in the state folder,
// whatever the command, and what the toolbox reports on its way (here a damaged JPEG) arrives on
// standard error.
TEST(brimdisc_tool, leaves_no_log_and_reports_on_standard_error)
{
    temp_dir dir;
    const std::string bmp = test_images::make_bmp({2, 2});
    dir.write("d/pic.bmp", bmp);
    // The first 40 bytes of a real JPEG: enough to look like one, too few to decode.
    dir.write("d/bad.jpg", test_images::encode_jpeg(test_images::pattern(8, 8), 8, 8).substr(0, 40));
    const std::vector<std::vector<std::string>> runs = {
        {"list", "--dir", "d"},
        {"cat", "pic.bmp", "--dir", "d"},
        {"cat", "absent.bmp", "--dir", "d"},
        {"decode-image", "pic.bmp", "out.ppm", "--dir", "d"},
        {"decode-image", "bad.jpg", "bad.ppm", "--dir", "d"},
        {"--version"},
    };
    // Neither folder is created by the test, so finding one afterwards means the tool made it.
    const std::vector<std::string> env = {"HOME=" + dir.file("home"), "XDG_STATE_HOME=" + dir.file("state")};
    for (const auto& args : runs) {
        run_result r = run_tool(dir, args, env);
        // Some of these commands are meant to fail, so the exit code need only show that the tool
        // ran; what matters here is the files and messages it leaves.
        EXPECT_GE(r.code, 0) << testing::PrintToString(args);
        EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt"))) << testing::PrintToString(args);
        EXPECT_FALSE(std::filesystem::exists(dir.file("state"))) << testing::PrintToString(args);
        EXPECT_FALSE(std::filesystem::exists(dir.file("home"))) << testing::PrintToString(args);
        // Cleared so that one command's log is not blamed on those after it.
        std::filesystem::remove(dir.file("log.txt"));
        EXPECT_EQ(r.err.find("LOG STARTED"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("LOG_"), std::string::npos) << r.out;
    }
    // The truncated image must both fail the command and bring the toolbox's own error line to
    // standard error.
    run_result damaged = run_tool(dir, {"decode-image", "bad.jpg", "bad.ppm", "--dir", "d"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("] - LOG_ERROR: "), std::string::npos) << damaged.err;
}

// A store that is no registry export is said once on standard error, naming the file; a UTF-16
// export is read like any other.
TEST(brimdisc_tool, a_store_that_is_not_an_export_is_said_once)
{
    temp_dir dir;
    const std::string store = dir.file("brimdisc.reg");
    // A plain setting without the heading line that a registry export starts with.
    dir.write("brimdisc.reg", "data_lang_none=/media/cdrom/lang_none/\n");
    run_result r = run_tool(dir, {"list", "--disc"}, {"BRIMDISC_REGISTRY=" + store});
    const std::string said = "tb_registry, " + store + " is not a registry export";
    ASSERT_NE(r.err.find(said), std::string::npos) << r.err;
    // The first and the last occurrence are at the same place only if the message appears once.
    EXPECT_EQ(r.err.find(said), r.err.rfind(said)) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));

    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\"
                       "Brimdisc]\r\n\"data_lang_none\"=\"" +
                       dir.path() + "/\"\r\n";
    // The byte order mark of little-endian UTF-16. The loop puts a zero byte after each character,
    // so "W" becomes 57 00; this holds for ASCII text, the temporary path included.
    std::string wide = "\xFF\xFE";
    for (char c : text)
        wide += std::string{c, '\0'};
    dir.write("brimdisc.reg", wide);
    // Lies where the store's language folder leads, under res_none/data. Listing does not decode
    // the image, so two bytes are enough.
    dir.write("res_none/data/gfx/pic.bmp", "BM");
    run_result utf16 = run_tool(dir, {"list", "--disc"}, {"BRIMDISC_REGISTRY=" + store});
    EXPECT_EQ(utf16.code, 0) << utf16.err;
    // An export that was read leaves no message from the registry code, and the listed name below
    // proves that the path came through whole.
    EXPECT_EQ(utf16.err.find("tb_registry"), std::string::npos) << utf16.err;
    EXPECT_NE(utf16.out.find("gfx/pic.bmp"), std::string::npos) << utf16.out;
}

} // namespace
