// SPDX-License-Identifier: GPL-3.0-or-later
// brimdisc-tool verify: the demo disc as a directory and as images checks clean and its DAT
// entry is named; each kind of damage is named with its file and exit code 1.
#include "platform/files/tb_disk.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/zip_builder.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs the built brimdisc-tool as a child process and checks its exit code, its printed lines and
// its JSON report. A test takes the shared demo disc, or a copy or image of it, spoils something
// where a failure is wanted, then calls verify() and searches the gathered text with says(). DAT
// cases go from known_rom() to dat_with(), so the expected checksums come from outside the tool.
// The tests of the option store, the progress line and rip start the tool themselves because they
// need another environment, a terminal or another command. Images, copies, reports and captured
// errors live in the fixture's own temporary directory, so the shared disc must never be written
// to.
class tool_verify : public testing::Test {
protected:
    // Returns the tool's exit code and leaves stdout followed by stderr in output, so says() finds
    // a message whichever stream it went to. The args are taken by value, so putting the program
    // and command in front leaves the caller's list alone.
    int verify(std::vector<std::string> args)
    {
        args.insert(args.begin(), {test_paths::binary_dir() + "/tools/brimdisc-tool", "verify"});
        child_options options;
        // No test creates this store, so a disc set up on the machine running the tests can't
        // stand in for the one under test.
        options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("no-store.reg")};
        // Removed before the run so that messages of an earlier verify() in the same test can't be
        // read back as this one's.
        fs::remove(dir.file("errors"));
        options.error_file = dir.file("errors");
        const int code = run_and_capture(args, options, output, 120000);
        output += dir.read("errors");
        return code;
    }

    // A copy of the demo disc to damage.
    std::string copy_of_disc(const std::string& name)
    {
        const std::string copy = dir.file(name);
        // Without the recursive option the subdirectories that hold the disc's data would be left
        // out.
        fs::copy(shared_disc(), copy, fs::copy_options::recursive);
        return copy;
    }

    // The size, CRC-32, MD5 and SHA-1 of a file as the system's own tools give them.
    std::string known_rom(const std::string& path)
    {
        // The whole file is held in memory for the CRC and the size; the cast to uInt below would
        // cut the length of a file of 4 GiB or more.
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        char crc[16];
        // Eight zero-padded hex digits and the terminating null take 9 of the 16 bytes; the
        // padding keeps a CRC with leading zeros at full width.
        std::snprintf(crc, sizeof crc, "%08lx",
                      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        std::string md5, sha1;
        run_and_capture({"md5sum", path}, {}, md5);
        run_and_capture({"sha1sum", path}, {}, sha1);
        // Both tools print the digest first and the file name after it, hence the cut to 32 hex
        // digits for MD5 and 40 for SHA-1.
        return "<rom name=\"" + fs::path(path).filename().string() + "\" size=\"" + std::to_string(bytes.size()) +
               "\" crc=\"" + crc + "\" md5=\"" + md5.substr(0, 32) + "\" sha1=\"" + sha1.substr(0, 40) + "\"/>";
    }

    // Puts the given rom line in the second game, behind one for a different file, so a tool that
    // simply took the first entry would name "Other Disc" and fail the test. Each call overwrites
    // demo.dat.
    std::string dat_with(const std::string& rom)
    {
        const std::string dat = dir.file("demo.dat");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(dat) << "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Brimdisc</name></header>\n"
                              "<game name=\"Other Disc\"><rom name=\"other.bin\" size=\"3\" crc=\"00000000\"/></game>\n"
                              "<game name=\"Brimdisc Demo Disc\"><description>demo</description>\n"
                           << rom << "\n</game>\n</datafile>\n";
        return dat;
    }

    // A plain substring search: callers add tabs, a leading ", " or a newline where a longer
    // number or name must not match.
    bool says(const std::string& line) const { return output.find(line) != std::string::npos; }

    temp_dir dir;
    std::string output;
};

TEST_F(tool_verify, the_demo_disc_checks_clean_as_a_directory_and_as_images_and_its_dat_entry_is_named)
{
    ASSERT_FALSE(shared_disc().empty());
    ASSERT_EQ(verify({shared_disc()}), 0) << output;
    EXPECT_TRUE(says(" files checked, ")) << output;
    EXPECT_TRUE(says(", 0 problems")) << output;
    for (image_kind kind : {image_kind::rock_ridge_joliet, image_kind::raw_cue}) {
        std::string image;
        ASSERT_TRUE(write_image(shared_disc(), kind, dir.file(kind == image_kind::raw_cue ? "raw" : "demo"), image));
        SCOPED_TRACE(image);
        // For the raw kind the image path is the sheet, raw.cue, while the track's bytes are in
        // raw.bin beside it; the other kind is a single file that is itself the track.
        const std::string track = kind == image_kind::raw_cue ? dir.file("raw.bin") : image;
        const std::string dat = dat_with(known_rom(track));
        ASSERT_EQ(verify({image, "--dat", dat, "--report", dir.file("report.json")}), 0) << output;
        EXPECT_TRUE(says("DAT entry: Brimdisc Demo Disc\n")) << output;
        EXPECT_TRUE(says("track 1\t" + fs::path(track).filename().string() + "\tsize ")) << output;
        // The sheet's own checksums too, outside the DAT's comparison.
        if (kind == image_kind::raw_cue) {
            EXPECT_TRUE(says("cue sheet\traw.cue\tsize " + std::to_string(fs::file_size(image)) + "\t")) << output;
        }
        const std::string report = dir.read("report.json");
        EXPECT_NE(report.find("\"dat_entry\": \"Brimdisc Demo Disc\""), std::string::npos) << report;
        EXPECT_NE(report.find("\"problems\": []"), std::string::npos) << report;
    }
}

// One row of the damage table: apply spoils a fresh copy of the disc in exactly one way, since the
// test expects a count of one problem.
struct damage {
    const char* name;
    std::function<void(const std::string& disc, const temp_dir& dir)> apply;
    const char* file;    // the file named
    const char* problem; // what is said of it
};

void overwrite(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Keeps the first keep bytes; a file no longer than that stays whole, so the movie row needs a
// source of more than 70000 bytes to do damage.
void cut(const std::string& path, size_t keep)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    overwrite(path, bytes.substr(0, keep));
}

TEST_F(tool_verify, each_damage_is_named_by_file_and_kind)
{
    ASSERT_FALSE(shared_disc().empty());
    const damage damages[] = {
        {"a flipped byte in a pack member",
         [](const std::string& disc, const temp_dir&) {
             zip_entry e = stored_entry("gfx/extra.txt", "bytes of a member that a flipped bit spoils");
             // Flipped after the entry is made, so the data no longer fits its checksum: index 5
             // is the space after "bytes", and 0x20 ^ 0x20 turns it into a zero byte.
             e.data[5] ^= 0x20;
             overwrite(disc + "/lang_none/res_none/data01.pak", build_zip({e}));
         },
         "gfx/extra.txt", "CRC-32 mismatch"},
        {"an archive that does not open",
         [](const std::string& disc, const temp_dir&) {
             overwrite(disc + "/lang_none/res_none/data01.pak", "PK not a zip");
         },
         "data01.pak", "not an archive the player opens; its series stops before it"},
        {"a truncated movie",
         [](const std::string& disc, const temp_dir&) { cut(disc + "/movies/res_small/mov_morvel.avi", 70000); },
         "mov_morvel.avi", "truncated at byte 70000 of "},
        {"a picture that does not decode",
         [](const std::string& disc, const temp_dir&) {
             overwrite(disc + "/lang_english/res_none/data/gfx/qi01/img_tryagain.bmp", "BM not a bitmap at all");
         },
         "gfx/qi01/img_tryagain.bmp", "decoder: not a picture the player's BMP decoder takes"},
        {"a config.ini naming a missing file",
         [](const std::string& disc, const temp_dir&) {
             // Appended rather than overwritten, so the entries already there stay as they were
             // and the missing picture is the one new fault.
             std::ofstream(disc + "/lang_none/res_1024x768/data/gfx/qi01/config.ini", std::ios::app)
                 << "picture = gfx/qi01/missing.bmp\r\n";
         },
         "gfx/qi01/missing.bmp", "named by gfx/qi01/config.ini but not found"},
    };
    int n = 0;
    for (const damage& d : damages) {
        SCOPED_TRACE(d.name);
        // A new directory for each row, disc1, disc2 and so on, keeps one row's damage from being
        // counted in the next.
        const std::string disc = copy_of_disc("disc" + std::to_string(++n));
        d.apply(disc, dir);
        EXPECT_EQ(verify({disc}), 1) << output;
        EXPECT_TRUE(says(std::string(d.file) + "\t")) << output;
        EXPECT_TRUE(says(d.problem)) << output;
        // The comma and space rule out 11 or 21, and the newline rules out a plural, so damage
        // that sets off a second report fails here.
        EXPECT_TRUE(says(", 1 problem\n")) << output;
    }
}

TEST_F(tool_verify, a_short_track_and_a_dat_whose_sha1_differs_are_named)
{
    ASSERT_FALSE(shared_disc().empty());
    std::string image;
    ASSERT_TRUE(write_image(shared_disc(), image_kind::raw_cue, dir.file("raw"), image));
    const std::string bin = dir.file("raw.bin");
    std::string rom = known_rom(bin);
    // The 6 steps over sha1=" to the first digit of the digest.
    const size_t sha1 = rom.find("sha1=\"") + 6;
    // Always yields a different hex digit. Size, CRC-32 and MD5 still agree, which leaves SHA-1 as
    // the sole difference to be named.
    rom[sha1] = rom[sha1] == '0' ? '1' : '0';
    EXPECT_EQ(verify({image, "--dat", dat_with(rom)}), 1) << output;
    EXPECT_TRUE(says("track 1: SHA-1 differs from the entry \"Brimdisc Demo Disc\"")) << output;

    // One raw sector is 2352 bytes, so this removes exactly the last one. It must come after the
    // DAT check, whose checksums were taken from the full track.
    cut(bin, size_t(fs::file_size(bin)) - 2352);
    EXPECT_EQ(verify({image}), 1) << output;
    EXPECT_TRUE(says("raw.bin\t" + image + "\ttrack 1: 1 sector short\n")) << output;
}

// Without a disc named, the one the option store names is checked; the report holds each problem.
TEST_F(tool_verify, the_stores_disc_is_checked_and_the_report_holds_the_problems)
{
    ASSERT_FALSE(shared_disc().empty());
    const std::string disc = copy_of_disc("stored");
    // The damage is in the German set although setup without --language stores the English one, so
    // this also shows that verify looks beyond the language in use.
    overwrite(disc + "/lang_german/res_none/data/gfx/qi01/img_tryagain.bmp", "not a \"bitmap\"");
    std::string text;
    child_options options;
    // Setup and verify share this store, which is why the fixture's verify() with its absent store
    // won't do here.
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("store.reg")};
    ASSERT_EQ(run_and_capture({test_paths::binary_dir() + "/tools/brimdisc-tool", "setup", disc}, options, text), 0)
        << text;
    options.error_file = dir.file("errors");
    EXPECT_EQ(run_and_capture(
                  {test_paths::binary_dir() + "/tools/brimdisc-tool", "verify", "--report", dir.file("report.json")},
                  options, output, 120000),
              1)
        << output << dir.read("errors");
    EXPECT_TRUE(says("gfx/qi01/img_tryagain.bmp\t" + tb_disk::native_path(fs::canonical(disc).string()) +
                     "/lang_german/res_none/data/\tdecoder: "))
        << output;
    const std::string report = dir.read("report.json");
    EXPECT_NE(report.find("{\"file\": \"gfx/qi01/img_tryagain.bmp\", \"source\": \"" +
                          tb_disk::native_path(fs::canonical(disc).string())),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\"problem\": \"decoder: not a picture the player's BMP decoder takes\"}"), std::string::npos)
        << report;
    // A disc given as a directory has no tracks, yet the key is still written, with an empty list.
    EXPECT_NE(report.find("\"tracks\": []"), std::string::npos) << report;
}

// The progress line goes to a terminal only: here the pseudo-terminal of script(1), and a file.
TEST_F(tool_verify, draws_its_progress_line_only_on_a_terminal)
{
    ASSERT_FALSE(shared_disc().empty());
    const std::string tool = test_paths::binary_dir() + "/tools/brimdisc-tool";
    child_options options;
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("no-store.reg")};
    options.error_file = dir.file("errors");
    EXPECT_EQ(run_and_capture({tool, "verify", shared_disc()}, options, output, 120000), 0);
    EXPECT_EQ(dir.read("errors"), "");
    std::string terminal;
    // script runs the command on a pseudo-terminal: -e hands back the command's exit code, without
    // which the 0 would prove nothing, and -f flushes as it goes. The inner redirect drops stdout,
    // so what is captured is what the tool draws on stderr.
    EXPECT_EQ(run_and_capture({"script", "-qefc", tool + " verify " + shared_disc() + " >/dev/null", "/dev/null"},
                              options, terminal, 120000),
              0);
    EXPECT_NE(terminal.find(" files, "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" MB, "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" s left"), std::string::npos) << terminal;
}

// Exit code 2 stands for words the tool can't take, 1 for a well-formed call whose disc or DAT
// file is unusable. The last case uses the intact demo disc, so its failure can come from the
// broken DAT alone.
TEST_F(tool_verify, wrong_usage_and_what_is_no_disc)
{
    EXPECT_EQ(verify({"a", "b"}), 2);
    EXPECT_EQ(verify({"--frobnicate"}), 2);
    EXPECT_EQ(verify({dir.path()}), 1);
    ASSERT_FALSE(shared_disc().empty());
    overwrite(dir.file("bad.dat"), "<datafile><game name=");
    EXPECT_EQ(verify({shared_disc(), "--dat", dir.file("bad.dat")}), 1);
    EXPECT_TRUE(says("not a DAT file")) << output;
}

} // namespace

namespace {

// rip reads the .cue through libcdio as if it were a drive: the .bin it writes is the source's,
// byte for byte, and the verify that follows passes.
TEST_F(tool_verify, rip_from_a_cue_gives_a_byte_identical_bin_and_verifies_it)
{
    ASSERT_FALSE(shared_disc().empty());
    std::string source;
    ASSERT_TRUE(write_image(shared_disc(), image_kind::raw_cue, dir.file("source"), source));
    std::vector<std::string> args = {test_paths::binary_dir() + "/tools/brimdisc-tool", "rip", source,
                                     dir.file("copy.cue")};
    child_options options;
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("no-store.reg")};
    ASSERT_EQ(run_and_capture(args, options, output, 120000), 0) << output;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary images on a mismatch.
    EXPECT_TRUE(dir.read("copy.bin") == dir.read("source.bin"));
    EXPECT_EQ(dir.read("copy.unreadable"), "");
    EXPECT_TRUE(says("every sector was read\n")) << output;
    EXPECT_TRUE(says(", 0 problems\n")) << output;
    // Checks the copy in a separate run as well, apart from the check rip made itself and reported
    // in the line above.
    EXPECT_EQ(verify({dir.file("copy.cue")}), 0) << output;

    EXPECT_EQ(run_and_capture({args[0], "rip", dir.file("nothing.cue"), dir.file("copy2.cue")}, options, output), 1);
    // The target must be named as a sheet: a .bin name is refused as wrong usage, while the
    // missing source above is a failure with code 1.
    EXPECT_EQ(run_and_capture({args[0], "rip", source, dir.file("copy.bin")}, options, output), 2);
}

} // namespace
