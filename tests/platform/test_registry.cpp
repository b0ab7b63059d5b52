/*
 * Drives the registry functions against a text file in the format of a registry export, placed in
 * a temporary directory through BRIMDISC_REGISTRY. Tests either write with write_registry_value
 * and compare the file's bytes, or put a text in place and look at what the read functions make of
 * it. Outputs are preset to a marker, so a refused read can be told from one that gave an empty or
 * zero result. The write tests also list the directory, since a write must leave nothing but the
 * store behind.
 */
#include "scoped_env.h"
#include "tb_registry.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// What a newly created store begins with. The first ten characters are the REGEDIT4 line and the
// blank line, so header.substr(10) is the key line alone.
const std::string header = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n";

// The order of the members matters: store_ is built from dir_, and env_ from store_. They are
// destroyed in reverse, so the variable's guard ends before the directory does.
class registry_store : public ::testing::Test {
protected:
    temp_dir dir_;
    std::string store_ = dir_.file("brimdisc.reg");
    scoped_env env_{"BRIMDISC_REGISTRY", store_};

    // Lists everything in the directory, so that a leftover temporary file shows up as a second
    // name whatever it is called.
    std::set<std::string> files_in_dir() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(registry_store, values_round_trip_with_escapes)
{
    // Texts that could break a naive parser: a closing backslash that might escape the final
    // quote, embedded quotes, blanks at both ends, bytes beyond ASCII, and a value that looks like
    // a key line.
    const std::string values[] = {
        "D:\\movies\\", "say \"hi\"", "", "\\\"", "  spaced  ", "=\"odd\"=", "caf\xC3\xA9", "[HKEY_X]",
    };
    // Every round writes the same name, so from the second on the write must replace the value
    // before it.
    for (const std::string& value : values) {
        ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", value)) << value;
        // The marker proves that the empty string in the list was really read and not just left
        // over.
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
    // A value fits when its length is below the capacity: 259 characters in 260 bytes do, 260 do
    // not. Even the empty value needs one byte, so a capacity of 0 refuses it.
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
        // A value that does not fit is refused whole: out keeps its old text and gets no shortened
        // copy.
        EXPECT_EQ(out, c.fits ? value : "untouched");
    }
    // Numbers read through 200 bytes: 199 digits fit, 200 do not.
    int number = -1;
    // Zeros keep the number at 0 however many digits there are, so only the length decides. The
    // preset -1 shows whether the result was written.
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
    // Conversion skips leading blanks, takes a sign, and stops at the first character that isn't a
    // decimal digit, so "0x10" gives 0 and "3.9" gives 3. Text without digits gives 0 and still
    // counts as read. Numbers out of range end at INT_MAX or INT_MIN.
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
        // A value that no row expects, so a result of 0 must have been written by the call.
        int out = -12345;
        EXPECT_TRUE(read_registry_int(brimdisc_registry_key, "option_resolution", out)) << c.text;
        EXPECT_EQ(out, c.number) << c.text;
    }
}

// Store texts as people and other programs leave them, and what a lookup of "option_colordepth"
// under our key finds there.
TEST_F(registry_store, lookups_follow_registry_rules)
{
    const std::string key_line = "[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]";
    // Found rows show that case, line ends and blanks around the parts don't matter, and that the
    // last assignment counts even when the key appears twice. Among the others, "=-" removes an
    // earlier value, and a dword is not turned into text, although hexadecimal 18 is 24. A file
    // without a recognised header yields nothing.
    struct lookup_case {
        const char* what;
        // A std::string because the UTF-16 text contains NUL bytes and needs its length given: two
        // mark bytes and nine characters of two bytes make 20. That literal is split before the 4,
        // since "\04" would be read as one octal escape.
        std::string text;
        bool found;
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
        // Replaces the whole store, so no row sees the text of the one before.
        dir_.write("brimdisc.reg", c.text);
        std::string out = "untouched";
        EXPECT_EQ(read_registry_value(brimdisc_registry_key, "option_colordepth", out, 260), c.found) << c.what;
        EXPECT_EQ(out, c.found ? c.value : "untouched") << c.what;
    }
    // With no store at all, both reads report failure and leave their outputs alone.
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
    // Holds what a careless rewrite would lose: CRLF line ends, a comment, a value that isn't a
    // string, and a second key with a value of the same name.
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
    // The name differs from the stored one in case only. It must replace that line in place, with
    // the new spelling, and not add a second one.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "Option_Resolution", "1024"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", "2"));

    std::string expected = before;
    // 25 is the length of the old assignment: 19 for the quoted name, 1 for the equals sign and 5
    // for the quoted 640.
    expected.replace(expected.find("\"option_resolution\"=\"640\""), 25, "\"Option_Resolution\"=\"1024\"");
    // The + 2 steps over the CRLF that ends the last value line. The new value thus lands at the
    // end of its own section, ahead of the blank line, and takes the file's CRLF style.
    expected.insert(expected.find("\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]") + 2,
                    "\"option_moviesize\"=\"2\"\r\n");
    EXPECT_EQ(dir_.read("brimdisc.reg"), expected);
    EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"}) << "a temporary file was left behind";

    std::string out;
    // The key is given without its hive, yet it finds the section under HKEY_LOCAL_MACHINE. The
    // 800 shows that the write above stayed within its own key.
    EXPECT_TRUE(read_registry_value("Software\\Other", "option_resolution", out, 260));
    EXPECT_EQ(out, "800");
}

TEST_F(registry_store, a_write_creates_the_directory_file_and_key)
{
    // Neither a nor b exists yet, so the write has to create both directories.
    const std::string deep = dir_.file("a/b/brimdisc.reg");
    // Takes the place of the fixture's setting for the length of this test.
    scoped_env env("BRIMDISC_REGISTRY", deep);
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_colordepth", "24"));
    EXPECT_EQ(dir_.read("a/b/brimdisc.reg"), header + "\"option_colordepth\"=\"24\"\n");

    // A store that lacks the key: the section is appended after a blank line, and what stood there
    // before stays as it was.
    dir_.write("a/b/brimdisc.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"x\"=\"1\"\n");
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_colordepth", "16"));
    EXPECT_EQ(dir_.read("a/b/brimdisc.reg"), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"x\"=\"1\"\n\n" +
                                                 header.substr(10) + "\"option_colordepth\"=\"16\"\n");
}

TEST_F(registry_store, a_write_that_cannot_be_stored_faithfully_changes_nothing)
{
    // The first two rows have a store that can't be parsed, where a rewrite would destroy its
    // contents. The last two have a good store but a value that one quoted line can't hold: the
    // line break would even begin a new key section when read again.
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
        // Compared byte for byte, since a refused write may not even tidy up the file.
        EXPECT_EQ(dir_.read("brimdisc.reg"), c.text) << c.what;
        EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"}) << c.what;
    }
}

// Reading opens the store read-only and creates nothing, so a store on a CD or in a locked-down
// directory is readable. (Run as root the modes alone would not prove it, hence the listing.)
TEST_F(registry_store, a_read_only_store_is_readable)
{
    // The value has to be stored before the permissions are taken away.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "option_moviesize", "2"));
    const std::string before = dir_.read("brimdisc.reg");
    fs::permissions(store_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the directory no file can be created in it; the execute bit is
    // still needed to reach the store inside.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    int number = 0;
    EXPECT_TRUE(read_registry_int(brimdisc_registry_key, "option_moviesize", number));
    EXPECT_EQ(number, 2);
    // Gives back write permission so that the temporary directory can be emptied later. The checks
    // before this line are EXPECTs, so it is reached even when they fail.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    EXPECT_EQ(dir_.read("brimdisc.reg"), before);
    EXPECT_EQ(files_in_dir(), std::set<std::string>{"brimdisc.reg"});
}

TEST_F(registry_store, a_write_keeps_the_stores_mode_and_link)
{
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "a", "1"));
    // Mode 0640, chosen so that the check at the end can tell it from the usual defaults for new
    // files.
    fs::permissions(store_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The store moves to real.reg and a link takes its old path, so the next write meets a
    // symbolic link at the configured place.
    fs::rename(store_, dir_.file("real.reg"));
    fs::create_symlink(dir_.file("real.reg"), store_);

    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "b", "2"));
    EXPECT_TRUE(fs::is_symlink(store_));
    // Both values are in the link's target, so the write followed the link. Renaming a new file
    // over the configured path would have replaced the link and left "b" out of real.reg.
    EXPECT_EQ(dir_.read("real.reg"), header + "\"a\"=\"1\"\n\"b\"=\"2\"\n");
    struct stat info;
    ASSERT_EQ(stat(dir_.file("real.reg").c_str(), &info), 0);
    // The mask removes the file type bits and keeps the permission, setuid, setgid and sticky
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The explicit path wins, then the configuration home, then .config below HOME. An empty explicit
// path counts as not given, and a relative configuration home is passed over, as the last row
// shows.
TEST(registry_store_path, follows_the_environment)
{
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
        // All three variables are set in every round, so the environment the tests run in can't
        // decide the result.
        scoped_env explicit_path("BRIMDISC_REGISTRY", c.explicit_path);
        scoped_env config_home("XDG_CONFIG_HOME", c.config_home);
        scoped_env home("HOME", c.home);
        EXPECT_EQ(registry_store_path(), c.path);
    }
}

} // namespace
