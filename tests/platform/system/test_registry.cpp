// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks a text-file registry store by its observable results: tests place exact bytes in a
// temporary directory, call the read and write functions, then compare the return value, the
// output argument, the file's bytes and the directory listing. The store's path travels through
// the BRIMDISC_REGISTRY variable, which the fixture sets before each test body runs. Forked
// children inherit that variable and so work on the same file as their parent. The reporter
// callback and the list it fills outlive a single fixture, so the tests that install a reporter
// take it out again at the end.
const std::string header = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n";

class registry_store : public ::testing::Test {
protected:
    // The declaration order matters: store_ is built from dir_ and env_ from store_, and members
    // are initialised from top to bottom. Destruction runs the other way, so env_ ends before the
    // directory object does.
    temp_dir dir_;
    std::string store_ = dir_.file("brimdisc.reg");
    scoped_env env_{"BRIMDISC_REGISTRY", store_};

    // The files beside the store, without the writers' lock file, which stays once made.
    std::set<std::string> files_in_dir() const
    {
        // A set, because directory iteration has no defined order; tests can then compare the
        // whole listing with one expected value.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.insert(entry.path().filename().string());
        // Erasing a name that is not there does nothing, so this also works in tests where no
        // write has made the lock file.
        names.erase("brimdisc.reg.lock");
        return names;
    }
};

TEST_F(registry_store, values_round_trip_with_escapes)
{
    // Each value collides with the file syntax in some way: a trailing backslash before the
    // closing quote, embedded quotes, an equals sign, outer blanks, a byte above 0x7F, or text
    // that looks like a key line.
    const std::string values[] = {
        "D:\\movies\\", "say \"hi\"", "", "\\\"", "  spaced  ", "=\"odd\"=", "caf\xC3\xA9", "[HKEY_X]",
    };
    for (const std::string& value : values) {
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", value)) << value;
        // The marker separates a successful read of the empty value, which must clear out, from a
        // read that never stored anything.
        std::string out = "untouched";
        EXPECT_TRUE(read_registry_value(brimdisc_registry_key, "data_movie", out, 260)) << value;
        EXPECT_EQ(out, value);
    }
    // What a person sees in the file: one line, backslashes and quotes escaped.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", "D:\\\"m\"\\"));
    EXPECT_EQ(dir_.read("brimdisc.reg"), header + "\"data_movie\"=\"D:\\\\\\\"m\\\"\\\\\"\n");
}

TEST_F(registry_store, a_value_fits_only_with_its_terminating_nul)
{
    // The rule is length + 1 <= capacity. 259 characters and the NUL fill 260 exactly, 260
    // characters would need 261, and with capacity 0 not even the empty value fits.
    struct capacity_case {
        size_t length;
        size_t capacity;
        bool fits;
    } cases[] = {
        {259, 260, true}, {260, 260, false}, {0, 1, true}, {0, 0, false}, {199, 200, true}, {200, 200, false},
    };
    for (const capacity_case& c : cases) {
        const std::string value(c.length, '7');
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "v", value));
        std::string out = "untouched";
        EXPECT_EQ(read_registry_value(brimdisc_registry_key, "v", out, c.capacity), c.fits)
            << c.length << " in " << c.capacity;
        // A value that is too long is refused whole: out keeps its old text and gets no shortened
        // copy.
        EXPECT_EQ(out, c.fits ? value : "untouched");
    }
    // Numbers read through 200 bytes: 199 digits fit, 200 do not.
    int number = -1;
    // Zeros keep the converted number at 0 whatever the length, so only the size limit decides the
    // outcome. Starting from -1 shows whether the call stored a number at all.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "n", std::string(199, '0')));
    EXPECT_TRUE(read_registry_int(brimdisc_registry_key, "n", number));
    EXPECT_EQ(number, 0);
    number = -1;
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "n", std::string(200, '0')));
    EXPECT_FALSE(read_registry_int(brimdisc_registry_key, "n", number));
    EXPECT_EQ(number, -1);
}

TEST_F(registry_store, numbers_convert_as_the_c_library_does)
{
    // Leading blanks and one sign are accepted and conversion stops at the first character that is
    // no decimal digit, so "0x10" gives 0 and "3.9" gives 3. Text without digits is still a
    // successful read of 0. Out-of-range numbers clamp: 99999999999 gives INT_MAX, where cutting
    // it to 32 bits would give 1215752191.
    struct number_case {
        const char* text;
        int number;
    } cases[] = {
        {"1024", 1024},
        {"  42abc", 42},
        {"\t-7", -7},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"3.9", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const number_case& c : cases) {
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_resolution", c.text));
        // No case expects -12345, so a call that returns true without storing a number fails the
        // comparison below.
        int out = -12345;
        EXPECT_TRUE(read_registry_int(brimdisc_registry_key, "option_resolution", out)) << c.text;
        EXPECT_EQ(out, c.number) << c.text;
    }
}

// Store texts as people and other programs leave them, and what a lookup of "option_colordepth"
// under our key finds there.
TEST_F(registry_store, lookups_follow_registry_rules)
{
    // Kept without a line end so that the cases can put blanks, a line feed or a carriage return
    // and line feed after it.
    const std::string key_line = "[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]";
    // The UTF-16 text is given its length of 20 because it holds NUL bytes, at which a plain
    // literal would end. Its literal is split before the 4, since \0 followed directly by 4 would
    // be read as one octal escape. It holds a header but no key, so nothing is found.
    struct lookup_case {
        const char* what;
        std::string text;
        bool found;
        // Compared only when found is true; the cases that find nothing leave it empty.
        const char* value;
    } cases[] = {
        {"plain", "REGEDIT4\n\n" + key_line + "\n\"option_colordepth\"=\"24\"\n", true, "24"},
        {"key and name in other case",
         "REGEDIT4\n\n[hkey_local_machine\\SOFTWARE\\keltavar\\BRIMDISC]\n\"OPTION_ColorDepth\"=\"24\"\n", true, "24"},
        {"written on Windows", "REGEDIT4\r\n\r\n" + key_line + "\r\n\"option_colordepth\"=\"16\"\r\n", true, "16"},
        {"newer header, blanks",
         "Windows Registry Editor Version 5.00\n\n " + key_line + " \n \"option_colordepth\" = \"24\" \n", true, "24"},
        {"last assignment wins",
         "REGEDIT4\n\n" + key_line + "\n\"option_colordepth\"=\"16\"\n" + key_line + "\n\"option_colordepth\"=\"24\"\n",
         true, "24"},
        {"no trailing line end", "REGEDIT4\n\n" + key_line + "\n\"option_colordepth\"=\"24\"", true, "24"},
        {"missing value", "REGEDIT4\n\n" + key_line + "\n\"option_resolution\"=\"1024\"\n", false, ""},
        {"missing key", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar]\n\"option_colordepth\"=\"24\"\n", false,
         ""},
        {"other hive", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Keltavar\\Brimdisc]\n\"option_colordepth\"=\"24\"\n",
         false, ""},
        {"not a string", "REGEDIT4\n\n" + key_line + "\n\"option_colordepth\"=dword:00000018\n", false, ""},
        {"deleted later", "REGEDIT4\n\n" + key_line + "\n\"option_colordepth\"=\"24\"\n\"option_colordepth\"=-\n",
         false, ""},
        {"unterminated quote", "REGEDIT4\n\n" + key_line + "\n\"option_colordepth\"=\"24\n", false, ""},
        {"no header", key_line + "\n\"option_colordepth\"=\"24\"\n", false, ""},
        {"UTF-16 export",
         std::string("\xFF\xFER\0E\0G\0E\0D\0I\0T\0"
                     "4\0\n\0",
                     20),
         false, ""},
        {"empty file", "", false, ""},
    };
    for (const lookup_case& c : cases) {
        dir_.write("brimdisc.reg", c.text);
        std::string out = "untouched";
        EXPECT_EQ(read_registry_value(brimdisc_registry_key, "option_colordepth", out, 260), c.found) << c.what;
        EXPECT_EQ(out, c.found ? c.value : "untouched") << c.what;
    }
    // With no store file both readers return false and leave their arguments alone, so a caller's
    // preset default survives.
    fs::remove(store_);
    std::string out = "untouched";
    int number = 7;
    EXPECT_FALSE(read_registry_value(brimdisc_registry_key, "option_colordepth", out, 260));
    EXPECT_FALSE(read_registry_int(brimdisc_registry_key, "option_colordepth", number));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(number, 7);
}

TEST_F(registry_store, a_write_replaces_one_value_and_keeps_the_rest)
{
    // The store mixes what a write must carry over unchanged: CR LF line ends, a comment, a value
    // that is not a string, a blank line, and a second key holding a value of the same name.
    const std::string before = "REGEDIT4\r\n"
                               "\r\n"
                               "; written by the CD's setup\r\n"
                               "[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\r\n"
                               "\"data_lang_none\"=\"E:\\\\lang_none\\\\\"\r\n"
                               "\"option_resolution\"=\"640\"\r\n"
                               "\"startdir\"=hex:43,3a,00\r\n"
                               "\r\n"
                               "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                               "\"option_resolution\"=\"800\"\r\n";
    dir_.write("brimdisc.reg", before);
    // The name matches option_resolution without regard to case, and the line then takes the
    // spelling of the caller.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "Option_Resolution", "1024"));
    // This name is new to the key, so its line goes after the key's last value and before the
    // blank line that separates the next key.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", "2"));

    std::string expected = before;
    // 25 is the length of the old assignment: 19 for the quoted name, 1 for the equals sign and 5
    // for the quoted 640. The CR LF after it is not part of the replacement and stays.
    expected.replace(expected.find("\"option_resolution\"=\"640\""), 25, "\"Option_Resolution\"=\"1024\"");
    // The match begins at the CR LF that ends the startdir line; adding 2 steps over it, so the
    // new line lands ahead of the blank one.
    expected.insert(expected.find("\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]") + 2,
                    "\"option_moviesize\"=\"2\"\r\n");
    EXPECT_EQ(dir_.read("brimdisc.reg"), expected);
    EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"}) << "a temporary file was left behind";

    std::string out;
    // The key is passed without its hive and is found under HKEY_LOCAL_MACHINE. Its
    // option_resolution must still be 800, although the same name was just written under the other
    // key.
    EXPECT_TRUE(read_registry_value("Software\\Other", "option_resolution", out, 260));
    EXPECT_EQ(out, "800");
}

// Whatever lines assigned a value before, a write leaves it on one line: the first one takes the
// new text and the rest go, also a line whose value cannot be read and the lines a hex value
// carries on over. Other values and lines stay as they were.
TEST_F(registry_store, a_write_leaves_one_line_per_value)
{
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n";
    const std::string other = "\"window_scale\"=\"aspect\"\n";
    // The second case holds the wanted text already in its later duplicate, yet that line goes as
    // well, because the first assignment is the one kept. In the hex case a backslash at the end
    // of a line carries the value on, so all three physical lines count as one assignment.
    struct line_case {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"twice in the key",
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"fullscreen\"\n" + other + "\"Window_Mode\"=\"fullscreen\"\n",
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"windowed\"\n" + other},
        {"in the key written twice",
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"fullscreen\"\n\n" + key + other + "\"window_mode\"=\"windowed\"\n",
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"windowed\"\n\n" + key + other},
        {"a line without its closing quote", "REGEDIT4\n\n" + key + "\"window_mode\"=\"fullscr\n" + other,
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"windowed\"\n" + other},
        {"text after the value", "REGEDIT4\n\n" + key + other + "\"window_mode\"=\"fullscreen\" x\n",
         "REGEDIT4\n\n" + key + other + "\"window_mode\"=\"windowed\"\n"},
        {"a hex value over three lines",
         "REGEDIT4\n\n" + key + "\"window_mode\"=hex:41,42,\\\n  43,44,\\\n  45\n" + other,
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"windowed\"\n" + other},
        {"a duplicate on the last line, without its line end",
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"fullscreen\"\n" + other + "\"window_mode\"=\"fullscreen\"",
         "REGEDIT4\n\n" + key + "\"window_mode\"=\"windowed\"\n" + other},
    };
    for (const line_case& c : cases) {
        dir_.write("brimdisc.reg", c.before);
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "window_mode", "windowed")) << c.what;
        // Comparing the whole file shows both that the duplicates are gone and that nothing else
        // moved; the read after it shows that the remaining line is understood.
        EXPECT_EQ(dir_.read("brimdisc.reg"), c.after) << c.what;
        std::string out;
        EXPECT_TRUE(read_registry_value(brimdisc_registry_key, "window_mode", out, 32)) << c.what;
        EXPECT_EQ(out, "windowed") << c.what;
    }
}

TEST_F(registry_store, a_write_creates_the_directory_file_and_key)
{
    const std::string deep = dir_.file("a/b/brimdisc.reg");
    // Takes the place of the fixture's setting for this test, so the writes go to a path whose
    // directories a and b do not exist yet.
    scoped_env env("BRIMDISC_REGISTRY", deep);
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_colordepth", "24"));
    EXPECT_EQ(dir_.read("a/b/brimdisc.reg"), header + "\"option_colordepth\"=\"24\"\n");

    // Now the file exists but lacks the key. The write must keep the other key, then add a blank
    // line, the key line and the value.
    dir_.write("a/b/brimdisc.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"x\"=\"1\"\n");
    // The expected text uses header.substr(10) to drop "REGEDIT4" and its two line feeds, 8 + 2
    // characters, because the file already has a header line.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_colordepth", "16"));
    EXPECT_EQ(dir_.read("a/b/brimdisc.reg"), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"x\"=\"1\"\n\n" +
                                                 header.substr(10) + "\"option_colordepth\"=\"16\"\n");
}

TEST_F(registry_store, a_write_that_cannot_be_stored_faithfully_changes_nothing)
{
    // The first two cases refuse because of the store, the last two because of the value. A line
    // break would end the quoted line and let the rest be read as a key of its own. The explicit
    // lengths 6 and 3 keep the bytes after the embedded NULs.
    struct refusal_case {
        const char* what;
        std::string text;
        std::string value;
    } cases[] = {
        {"store not understood", "not a registry export\n", "24"},
        {"UTF-16 store", std::string("\xFF\xFER\0E\0", 6), "24"},
        {"line break in value", header, "2\n[HKEY_LOCAL_MACHINE\\Evil]"},
        {"NUL in value", header, std::string("2\0x", 3)},
    };
    for (const refusal_case& c : cases) {
        dir_.write("brimdisc.reg", c.text);
        EXPECT_FALSE(write_registry_value(brimdisc_registry_key, "option_colordepth", c.value)) << c.what;
        EXPECT_EQ(dir_.read("brimdisc.reg"), c.text) << c.what;
        // A refused write must not leave a temporary file either.
        EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"}) << c.what;
    }
}

// Reading opens the store read-only and creates nothing, so a store on a CD or in a locked-down
// directory is readable. (Run as root the modes alone would not prove it, hence the listing.)
TEST_F(registry_store, a_read_only_store_is_readable)
{
    // The store has to be written before the modes are tightened, as the directory takes no new
    // files afterwards.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", "2"));
    const std::string before = dir_.read("brimdisc.reg");
    fs::permissions(store_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Read and execute let the owner list and enter the directory, while the missing write
    // permission stops files from being created, renamed or deleted in it.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    int number = 0;
    EXPECT_TRUE(read_registry_int(brimdisc_registry_key, "option_moviesize", number));
    EXPECT_EQ(number, 2);
    // Write permission comes back before the checks, since the files in the directory cannot be
    // deleted without it when the test is over.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    EXPECT_EQ(dir_.read("brimdisc.reg"), before);
    EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"});
}

TEST_F(registry_store, a_write_keeps_the_stores_mode_and_link)
{
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "a", "1"));
    // Mode 0640, set by hand, so that a replacement file made with some default mode would show up
    // in the last check.
    fs::permissions(store_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::rename(store_, dir_.file("real.reg"));
    // The store's name is now a link to the real file. Renaming a new file over the link itself
    // would turn it into a regular file and leave real.reg with the old text.
    fs::create_symlink(dir_.file("real.reg"), store_);

    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "b", "2"));
    EXPECT_TRUE(fs::is_symlink(store_));
    EXPECT_EQ(dir_.read("real.reg"), header + "\"a\"=\"1\"\n\"b\"=\"2\"\n");
    struct stat info;
    ASSERT_EQ(stat(dir_.file("real.reg").c_str(), &info), 0);
    // st_mode also holds the file type; the mask keeps only the permission bits and the set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A link at the store's name is followed only when it is the running user's: through a link
// that another user planted (in a folder that user may write), root would replace a file of its
// own that that user chose.
TEST_F(registry_store, a_write_goes_through_no_link_of_another_user)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const std::string roots = header + "\"secret\"=\"kept\"\n";
    dir_.write("root.reg", roots);
    fs::create_symlink(dir_.file("root.reg"), store_);
    // lchown changes the owner of the link itself. chown would follow it and hand over root.reg,
    // leaving the link in root's name and the case untested.
    ASSERT_EQ(lchown(store_.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(write_registry_value(brimdisc_registry_key, "option_resolution", "640"));
    EXPECT_EQ(dir_.read("root.reg"), roots);
    EXPECT_TRUE(fs::is_symlink(store_));
    // The extra parentheses keep the comma between the two names from splitting the macro's
    // arguments.
    EXPECT_EQ(files_in_dir(), (std::set<std::string>{"brimdisc.reg", "root.reg"}));
}

TEST(registry_store_path, follows_the_environment)
{
    // The order is the explicit path, then XDG_CONFIG_HOME, then .config under HOME. An empty
    // explicit path counts as none, and a relative XDG_CONFIG_HOME is passed over, so
    // "relative/cfg" ends in /home/u/.config.
    struct path_case {
        std::optional<std::string> explicit_path;
        std::optional<std::string> config_home;
        std::string home;
        std::string path;
    } cases[] = {
        {"/srv/disc.reg", "/cfg", "/home/u", "/srv/disc.reg"},
        {std::nullopt, "/cfg", "/home/u", "/cfg/keltavar/brimdisc.reg"},
        {"", "/cfg", "/home/u", "/cfg/keltavar/brimdisc.reg"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/keltavar/brimdisc.reg"},
        {std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/keltavar/brimdisc.reg"},
    };
    for (const path_case& c : cases) {
        // These three live for one turn of the loop, so no case sees the settings of the one
        // before.
        scoped_env explicit_path("BRIMDISC_REGISTRY", c.explicit_path);
        scoped_env config_home("XDG_CONFIG_HOME", c.config_home);
        scoped_env home("HOME", c.home);
        EXPECT_EQ(registry_store_path(), c.path);
    }
}

// UTF-8 text to UTF-16LE with its byte-order mark, as the newer registry editor saves exports.
std::string utf16(const std::string& text)
{
    std::string out = "\xFF\xFE";
    // The loop header has no increment, because the body moves on by the length of each UTF-8
    // sequence. The text must be well-formed UTF-8, as continuation bytes are not checked here.
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 starts two bytes, 0xE2 three and 0xF0
        // four.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F
        // for three, 0x07 for four. Each following byte adds six bits, so C3 BC becomes (3 << 6) |
        // 0x3C = 0xFC.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // Appends one 16-bit unit with its low byte first. The argument must not exceed 0xFFFF,
        // which the surrogate split below ensures for larger code points.
        auto unit = [&out](uint32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        if (code >= 0x10000) {
            // For U+1F3AC the remainder is 0xF3AC: its upper bits, 0x3C, give the high surrogate
            // 0xD83C and its lower ten bits, 0x3AC, the low surrogate 0xDFAC. The high one has to
            // come first.
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

// The movie path has characters of two, three and four UTF-8 bytes, so its conversion covers
// single units and a surrogate pair. The startdir value is not a plain string and must be passed
// over on reading.
const std::string export5 = "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\r\n"
                            "\"option_colordepth\"=\"24\"\r\n"
                            "\"data_movie\"=\"D:\\\\M\xC3\xBCsik \xE2\x82\xAC \xF0\x9F\x8E\xAC\\\\\"\r\n"
                            "\"startdir\"=hex(2):43,00,3a,00,00,00\r\n";

TEST_F(registry_store, utf16_exports_are_read)
{
    // The damaged cases ask for option_colordepth, which stands intact before the added bytes, so
    // they show that one bad unit or a stray byte rejects the whole file. The surrogates are
    // stored low byte first: 00 D8 is 0xD800. They need explicit lengths because they begin with a
    // NUL.
    struct utf16_case {
        const char* what;
        std::string bytes;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"a number", utf16(export5), "option_colordepth", true, "24"},
        {"letters beyond ASCII, one beyond 16 bits", utf16(export5), "data_movie", true,
         "D:\\M\xC3\xBCsik \xE2\x82\xAC \xF0\x9F\x8E\xAC\\"},
        {"not a string", utf16(export5), "startdir", false, ""},
        {"older header, line feeds", utf16("REGEDIT4\n\n" + header.substr(10) + "\"option_colordepth\"=\"16\"\n"),
         "option_colordepth", true, "16"},
        {"odd byte count", utf16(export5) + "x", "option_colordepth", false, ""},
        {"unpaired surrogate", utf16(export5) + std::string("\x00\xD8", 2), "option_colordepth", false, ""},
        {"low surrogate first", utf16(export5) + std::string("\x00\xDC\x41\x00", 4), "option_colordepth", false, ""},
        {"UTF-16 without its mark", utf16(export5).substr(2), "option_colordepth", false, ""},
    };
    for (const utf16_case& c : cases) {
        dir_.write("brimdisc.reg", c.bytes);
        std::string out = "untouched";
        EXPECT_EQ(read_registry_value(brimdisc_registry_key, c.name, out, 260), c.found) << c.what;
        EXPECT_EQ(out, c.found ? c.value : "untouched") << c.what;
    }
}

// The file stays in the encoding it had: a write into a UTF-16 export gives a UTF-16 export.
TEST_F(registry_store, a_write_keeps_a_utf16_export_in_utf16)
{
    dir_.write("brimdisc.reg", utf16(export5));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_colordepth", "16"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_none", "E:\\\xC3\xA9t\xC3\xA9\\"));
    std::string expected = export5;
    // Both quoted numbers are four characters long, and "24" in quotes occurs once in the export.
    expected.replace(expected.find("\"24\""), 4, "\"16\"");
    // The key is the last one in the file and no blank line follows it, so its new value goes at
    // the very end, with the CR LF of the other lines.
    expected += "\"data_lang_none\"=\"E:\\\\\xC3\xA9t\xC3\xA9\\\\\"\r\n";
    EXPECT_EQ(dir_.read("brimdisc.reg"), utf16(expected));

    // A value that is not UTF-8 has no UTF-16 form: refused, the file unchanged.
    const std::string before = dir_.read("brimdisc.reg");
    // 0xE9 announces a three-byte UTF-8 sequence, but a backslash follows, which is no
    // continuation byte.
    EXPECT_FALSE(write_registry_value(brimdisc_registry_key, "data_movie", "D:\\\xE9\\"));
    EXPECT_EQ(dir_.read("brimdisc.reg"), before);
    // An 8-bit store takes the same bytes as they are.
    dir_.write("brimdisc.reg", header);
    EXPECT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", "D:\\\xE9\\"));
    EXPECT_EQ(dir_.read("brimdisc.reg"), header + "\"data_movie\"=\"D:\\\\\xE9\\\\\"\n");
}

// A store that is there but is not a registry export is said once, naming the file, instead of
// every default applying in silence; a missing store is nothing to report.
std::vector<std::string> reports;

TEST_F(registry_store, a_store_that_is_not_an_export_is_reported_once)
{
    // Each case builds the store with a function, because two of them need something other than a
    // file with text in it.
    struct report_case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* problem;
    } cases[] = {
        {"text", [this](const std::string&) { dir_.write("brimdisc.reg", "option_resolution=1024\n"); },
         "is not a registry export"},
        {"broken UTF-16",
         [this](const std::string&) { dir_.write("brimdisc.reg", std::string("\xFF\xFE\x00\xDC", 4)); },
         "is not a registry export"},
        {"a directory", [](const std::string& path) { fs::create_directory(path); }, "is not a regular file"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a regular file"},
    };
    for (const report_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a file or a directory under this name; remove_all takes
        // either, and also a name that does not exist.
        fs::remove_all(store_);
        c.make(store_);
        reports.clear();
        // The first two cases expect one report each for the same path and the same problem, so
        // "once" cannot mean once per process. The lambda needs no capture, as reports is not a
        // local variable.
        set_registry_reporter([](const std::string& text) { reports.push_back(text); });
        int number = 0;
        std::string text;
        EXPECT_FALSE(read_registry_int(brimdisc_registry_key, "option_resolution", number));
        EXPECT_FALSE(read_registry_value(brimdisc_registry_key, "data_movie", text, 260));
        EXPECT_FALSE(write_registry_value(brimdisc_registry_key, "option_resolution", "640"));
        // Three calls fail, two reads and a write, but only one report may come of them. ASSERT
        // stops here if there is none, before reports[0] is used.
        ASSERT_EQ(reports.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // report may go on after the problem text.
        EXPECT_EQ(reports[0].rfind("tb_registry, " + store_ + " " + c.problem, 0), 0u) << reports[0];
    }
    fs::remove_all(store_);
    reports.clear();
    set_registry_reporter([](const std::string& text) { reports.push_back(text); });
    std::string text;
    EXPECT_FALSE(read_registry_value(brimdisc_registry_key, "data_movie", text, 260));
    EXPECT_TRUE(reports.empty()) << "a missing store";
    // An empty file has no header either, yet it is treated like a missing store: the read fails
    // without a report.
    dir_.write("brimdisc.reg", "");
    EXPECT_FALSE(read_registry_value(brimdisc_registry_key, "data_movie", text, 260));
    EXPECT_TRUE(reports.empty()) << "an empty store, which a write fills";
    dir_.write("brimdisc.reg", header + "\"data_movie\"=\"x\"\n");
    EXPECT_TRUE(read_registry_value(brimdisc_registry_key, "data_movie", text, 260));
    EXPECT_TRUE(reports.empty()) << "a good store";
    // The reporter would otherwise stay installed after this test and go on filling reports from
    // later ones.
    set_registry_reporter(nullptr);
}

// A FIFO in the store's place neither stalls a reader nor a writer. Should the open wait all the
// same, opening the other end lets the test end instead of hanging.
TEST_F(registry_store, a_fifo_store_does_not_block)
{
    // Opening a FIFO for reading normally waits until someone opens it for writing, and here
    // nobody does.
    ASSERT_EQ(mkfifo(store_.c_str(), 0600), 0);
    set_registry_reporter([](const std::string&) {});
    // The calls run on a thread of their own, so that this one can time them and step in.
    auto reading = std::async(std::launch::async, [] {
        std::string out;
        int number = 0;
        // The || chain goes on only while a call returns false, so a final false means that both
        // reads and the write ran and all of them refused.
        return read_registry_value(brimdisc_registry_key, "data_movie", out, 260) ||
               read_registry_int(brimdisc_registry_key, "option_resolution", number) ||
               write_registry_value(brimdisc_registry_key, "option_resolution", "640");
    });
    const bool ended = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!ended) {
        // Up to three rounds, as each of the three calls might block in turn. Opening the write
        // end releases a waiting reader; with O_NONBLOCK the open fails at once when there is
        // none, hence the check of fd.
        for (int i = 0; i < 3 && reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; ++i) {
            int fd = open(store_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    }
    EXPECT_TRUE(ended) << "blocked on the FIFO";
    EXPECT_FALSE(reading.get());
    // The refused write must not have put a regular file in the FIFO's place.
    EXPECT_TRUE(fs::is_fifo(store_));
    set_registry_reporter(nullptr);
}

// Several writer processes at once, each setting values of its own, over and over: every value
// of every writer is in the store at the end of each round.
TEST_F(registry_store, writers_in_several_processes_keep_each_others_values)
{
    const int writers = 6;
    const int rounds = 15;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round starts without a store, so the writers also compete to create it, and no
        // value of an earlier round can satisfy the checks.
        fs::remove(store_);
        std::vector<pid_t> children;
        for (int w = 0; w < writers; ++w) {
            pid_t pid = fork();
            if (pid == 0) {
                bool ok = true;
                // The write stands before && ok, so it still runs after an earlier one failed, and
                // a single failure is enough to make the child exit with 1.
                for (int v = 0; v < 4; ++v)
                    ok = write_registry_value(brimdisc_registry_key, "w" + std::to_string(w) + "_" + std::to_string(v),
                                              std::to_string(round)) &&
                         ok;
                // _exit skips destructors and exit handlers. The child holds a copy of the
                // fixture, whose cleanup belongs to the parent while the directory is still in
                // use.
                _exit(ok ? 0 : 1);
            }
            children.push_back(pid);
        }
        // All children must have ended before the values are read, since the test is about the
        // final state of 6 x 4 = 24 values.
        for (pid_t pid : children) {
            int status = -1;
            waitpid(pid, &status, 0);
            // WIFEXITED comes first because the exit status has a meaning only for a child that
            // was not ended by a signal.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int w = 0; w < writers; ++w)
            for (int v = 0; v < 4; ++v) {
                const std::string name = "w" + std::to_string(w) + "_" + std::to_string(v);
                std::string out;
                EXPECT_TRUE(read_registry_value(brimdisc_registry_key, name, out, 260)) << name;
                EXPECT_EQ(out, std::to_string(round)) << name;
            }
        EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"});
    }
}

// A writer killed between its temporary file and the rename leaves <store>.tmp-PID-N behind; the
// next write removes it when PID is gone, and leaves what is not such a leftover.
TEST_F(registry_store, a_write_removes_the_temporaries_of_dead_writers)
{
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    // Until it is waited for, an ended child still occupies its process ID and would look alive;
    // after this the ID belongs to no process.
    waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead);
    const std::string living = std::to_string(getpid());
    // Apart from the store, each name misses the leftover pattern in one way: a living process, no
    // number after the PID, a letter for the number, a doubled dash, another store's name, or a
    // suffix after the number.
    const std::set<std::string> kept = {"brimdisc.reg",
                                        "brimdisc.reg.tmp-" + living + "-0",
                                        "brimdisc.reg.tmp-" + d,
                                        "brimdisc.reg.tmp-" + d + "-x",
                                        "brimdisc.reg.tmp--" + d + "-0",
                                        "other.reg.tmp-" + d + "-0",
                                        "brimdisc.reg.tmp-" + d + "-0.bak"};
    for (const std::string& name : kept)
        dir_.write(name, "left");
    // The loop above has also written "left" into the store itself, which is no registry export,
    // so a valid store goes in before the write.
    dir_.write("brimdisc.reg", header);
    // One leftover is cut off in the middle and the other is empty, with different numbers; both
    // must go, as the name decides and not the content.
    dir_.write("brimdisc.reg.tmp-" + d + "-0", "REGEDIT4\n\n[half");
    dir_.write("brimdisc.reg.tmp-" + d + "-12", "");
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", "2"));
    EXPECT_EQ(files_in_dir(), kept);
    EXPECT_EQ(dir_.read("brimdisc.reg"), header + "\"option_moviesize\"=\"2\"\n");
}

// A read clears them too, so that they do not wait for the next write; what a living writer
// may still be writing stays.
TEST_F(registry_store, a_read_removes_the_temporaries_of_dead_writers)
{
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", "2"));
    // This process is still running, so a file under its ID counts as work in progress.
    const std::string living = "brimdisc.reg.tmp-" + std::to_string(getpid()) + "-0";
    dir_.write(living, "REGEDIT4\n");
    dir_.write("brimdisc.reg.tmp-" + std::to_string(dead) + "-0", "REGEDIT4\n\n[half");
    int number = 0;
    EXPECT_TRUE(read_registry_int(brimdisc_registry_key, "option_moviesize", number));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(files_in_dir(), (std::set<std::string>{"brimdisc.reg", living}));
}

// Writers killed at any moment of a write: the store is always a whole one, and after the next
// read nothing that they wrote is left beside it.
TEST_F(registry_store, writers_killed_while_writing_leave_nothing_after_the_next_read)
{
    // A store of some size, so that a kill often falls inside a write.
    std::string store = header;
    // The lines come to 114 to 116 bytes each, about 23 KB for all 200.
    for (int i = 0; i < 200; ++i)
        store += "\"filler_" + std::to_string(i) + "\"=\"" + std::string(100, 'f') + "\"\n";
    dir_.write("brimdisc.reg", store);
    // The fixed seed repeats the same series of delays in each run, though the point a writer has
    // reached when killed still varies.
    std::mt19937 random(12345);
    for (int kill_number = 0; kill_number < 150; ++kill_number) {
        SCOPED_TRACE("kill " + std::to_string(kill_number));
        pid_t writer = fork();
        if (writer == 0) {
            // The loop has no end, so the child never returns into the test code and only the
            // signal stops it.
            for (int i = 0;; ++i)
                write_registry_value(brimdisc_registry_key, "counter", std::to_string(i));
        }
        // This must come before kill: a failed fork gives -1, and kill with -1 signals every
        // process the user is allowed to signal.
        ASSERT_GT(writer, 0);
        // Waits between 1000 and 4999 microseconds.
        usleep(useconds_t(1000 + random() % 4000));
        kill(writer, SIGKILL);
        // The child must be reaped before the read, or its ID would still exist and its temporary
        // file would be left in place.
        waitpid(writer, nullptr, 0);
        std::string filler;
        // filler_199 is the last of the filler lines, so a store that was cut short would not have
        // it.
        ASSERT_TRUE(read_registry_value(brimdisc_registry_key, "filler_199", filler, 260));
        ASSERT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"});
    }
}

// The player as a person starts it, with a video driver that does not exist so that it ends
// after reading its options: a UTF-16 export's resolution is the one it tries, and a store that
// is not an export is said once in its log, and its defaults apply.
TEST_F(registry_store, the_player_reads_utf16_and_says_when_the_store_is_no_export)
{
    // The first store is cut before data_movie and gets a resolution instead, all in UTF-16. The
    // second names the same resolution but has no header, so 640x480 must be tried in place of
    // 1024x768.
    struct player_case {
        const char* what;
        std::string store;
        const char* tried;
        size_t reports;
    } cases[] = {
        {"UTF-16 export",
         utf16(export5.substr(0, export5.find("\"data_movie\"")) + "\"option_resolution\"=\"1024\"\r\n"),
         "Trying 1024x768 16 bpp", 0},
        {"not an export", "\"option_resolution\"=\"1024\"\n", "Trying 640x480 16 bpp", 1},
    };
    for (const player_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so log.txt holds the output of one run only.
        temp_dir work;
        work.write("brimdisc.reg", c.store);
        child_options options;
        options.working_dir = work.path();
        options.set_env = {"BRIMDISC_REGISTRY=" + work.file("brimdisc.reg"), "XDG_RUNTIME_DIR=" + work.path(),
                           "SDL_VIDEODRIVER=none-such"};
        std::string output;
        EXPECT_EQ(run_and_capture({test_paths::binary_dir() + "/brimdisc/brimdisc"}, options, output, 60000), 1);
        const std::string log = work.read("log.txt");
        EXPECT_NE(log.find("] - LOG_FLOW: " + std::string(c.tried) + "\n"), std::string::npos) << log;
        const std::string said =
            "] - LOG_WARNING: tb_registry, " + work.file("brimdisc.reg") + " is not a registry export";
        // Counts the occurrences instead of looking for one, because a second report would be a
        // failure too. Searching on from pos + 1 keeps find from returning the same match again.
        size_t count = 0;
        for (size_t pos = log.find(said); pos != std::string::npos; pos = log.find(said, pos + 1))
            ++count;
        EXPECT_EQ(count, c.reports) << log;
        // The player's run must leave the store as it was, also when it cannot read it.
        EXPECT_EQ(work.read("brimdisc.reg"), c.store);
    }
}

} // namespace
