// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the disc: the disc mounts of a mount table and the folders below the usual mount
// places; a root, a directory or an image, counts when it holds lang_none in any letter case.
#include "platform/files/tb_disc_locator.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One line in the format of Linux's mountinfo. The mount point is put in as given, so a caller
// writes blanks already escaped, as \040.
std::string mount_line(const std::string& mount_point, const std::string& type, const std::string& optional = "")
{
    // The extra blank is added only after optional fields, since two blanks in a row would look
    // like an empty field before the separator.
    return "36 25 11:0 / " + mount_point + " ro,nosuid,nodev,relatime " + optional + (optional.empty() ? "" : " ") +
           "- " + type + " /dev/sr0 ro,nojoliet\n";
}

TEST(disc_locator, takes_the_disc_mounts_of_a_mount_table)
{
    struct row {
        const char* what;
        std::string table;
        std::vector<std::string> mounts;
    };
    // Escapes are a backslash and three octal digits: \040 is a blank, \011 a tab, \134 a
    // backslash, while \04 has one digit too few and is kept. Lines that lack a part, and mount
    // points that do not start with a slash, are left out without stopping the lines after them.
    const row rows[] = {
        {"an iso9660 mount", mount_line("/media/cdrom", "iso9660"), {"/media/cdrom"}},
        {"a udf mount", mount_line("/run/media/me/DISC", "udf"), {"/run/media/me/DISC"}},
        {"other file systems", mount_line("/", "ext4") + mount_line("/proc", "proc"), {}},
        {"optional fields before the separator", mount_line("/mnt/cd", "iso9660", "shared:12 master:3"), {"/mnt/cd"}},
        {"escaped blanks, tabs and backslashes",
         mount_line("/media/my\\040disc\\011x\\134y", "iso9660"),
         {"/media/my disc\tx\\y"}},
        {"an escape cut short stays as written", mount_line("/media/a\\04", "iso9660"), {"/media/a\\04"}},
        {"no separator", "36 25 11:0 / /media/cdrom ro iso9660 /dev/sr0 ro\n", {}},
        {"too few fields", "36 25 - iso9660 x y\n", {}},
        {"nothing after the separator", "36 25 11:0 / /media/cdrom ro -\n", {}},
        {"a mount point that is not absolute", mount_line("media/cdrom", "iso9660"), {}},
        {"several lines, blank ones between",
         mount_line("/", "ext4") + "\n\n" + mount_line("/media/a", "iso9660") + mount_line("/media/b", "udf"),
         {"/media/a", "/media/b"}},
    };
    for (const row& r : rows)
        EXPECT_EQ(tb_disc_locator::disc_mounts(r.table), r.mounts) << r.what;
}

TEST(disc_locator, a_disc_holds_lang_none_as_a_directory_in_any_letter_case)
{
    temp_dir dir;
    fs::create_directories(dir.file("upper/LANG_NONE"));
    fs::create_directories(dir.file("mixed/Lang_None"));
    // The right name on the wrong kind of entry: a regular file called lang_none does not make a
    // disc.
    dir.write("file/lang_none", "a file, not a directory");
    fs::create_directories(dir.file("other/lang_english"));
    fs::create_directories(dir.file("tree/lang_none/res_none"));
    dir.write("tree/lang_none/res_none/data/gfx/tm01/config.ini", "[tm01]\n");
    std::string image;
    ASSERT_TRUE(write_image(dir.file("tree"), image_kind::joliet, dir.file("disc"), image));

    EXPECT_TRUE(tb_disc_locator::is_disc(dir.file("upper")));
    EXPECT_TRUE(tb_disc_locator::is_disc(dir.file("mixed")));
    EXPECT_FALSE(tb_disc_locator::is_disc(dir.file("file")));
    EXPECT_FALSE(tb_disc_locator::is_disc(dir.file("other")));
    // A path that does not exist is simply no disc.
    EXPECT_FALSE(tb_disc_locator::is_disc(dir.file("gone")));
    EXPECT_TRUE(tb_disc_locator::is_disc(image));
    // holds_directory takes a path of several levels and folds case in each; naming a file that
    // exists, as in the next check, is still false.
    EXPECT_TRUE(tb_disc_locator::holds_directory(image, "LANG_NONE/Res_None"));
    EXPECT_FALSE(tb_disc_locator::holds_directory(image, "lang_none/res_none/data/gfx/tm01/config.ini"));
    EXPECT_FALSE(tb_disc_locator::holds_directory(image, "lang_german"));
}

// What a person picks in a file chooser: the disc's folder, an image, or any file on the disc.
TEST(disc_locator, a_chosen_file_or_folder_leads_to_the_disc_that_holds_it)
{
    temp_dir dir;
    // The disc, the image and a loose file all lie under media, so media contains a disc without
    // being one.
    fs::create_directories(dir.file("media/disc/lang_none/res_none/data"));
    dir.write("media/disc/cdstart.exe", "MZ");
    dir.write("media/disc/lang_none/res_none/data00.pak", "PK");
    dir.write("media/loose.txt", "not on a disc");
    fs::create_directories(dir.file("tree/lang_none/res_none"));
    dir.write("tree/lang_none/res_none/a.txt", "a");
    std::string image;
    ASSERT_TRUE(write_image(dir.file("tree"), image_kind::joliet, dir.file("media/disc-image"), image));
    const std::string disc = dir.file("media/disc");
    // An empty disc means none was found. The way leads up from the choice, never down: a file
    // deep in the disc gives its root, but media gives nothing although a disc lies below it. A
    // slash at the end and a ".." are cleaned away. No directory above the temporary one may hold
    // lang_none, or the empty rows would fail.
    const struct {
        std::string chosen, disc;
    } rows[] = {
        {disc, disc},
        {disc + "/", disc},
        {disc + "/cdstart.exe", disc},
        {disc + "/lang_none/res_none/data00.pak", disc},
        {disc + "/lang_none/../cdstart.exe", disc},
        {image, image},
        {dir.file("media/loose.txt"), ""},
        {dir.file("media"), ""},
        {dir.file("media/gone/file"), ""},
        {"", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(tb_disc_locator::disc_holding(r.chosen), r.disc) << r.chosen;
}

// Mounts first, then the mount folders (each, then two levels below it, in name order); a disc
// met twice counts once, and one three levels down is not looked for. An image in a mount
// folder is a file, not a folder to look in.
TEST(disc_locator, finds_every_disc_in_the_places_once)
{
    temp_dir dir;
    // The expected paths are built on the resolved root while the places are given unresolved, so
    // the comparison holds even if the temporary directory is reached through a link.
    const std::string root = fs::canonical(dir.path()).string();
    // Below media, user/LABEL is two levels down and is found; user/deeper/still is three down and
    // is not. mnt is itself a disc.
    for (const char* disc : {"mounted disc/lang_none", "media/cdrom/LANG_NONE", "media/user/LABEL/lang_none",
                             "media/user/deeper/still/lang_none", "mnt/lang_none"})
        fs::create_directories(dir.file(disc));
    fs::create_directories(dir.file("media/usb/photos"));
    fs::create_directories(dir.file("tree/lang_none"));
    dir.write("tree/lang_none/x.txt", "x");
    std::string image;
    ASSERT_TRUE(write_image(dir.file("tree"), image_kind::rock_ridge_joliet, dir.file("mnt/disc"), image));
    // media/cdrom is in the table and also below a mount folder, which is the disc met twice. "not
    // here" is a disc mount whose directory is missing, and the ext4 line is passed over for its
    // type.
    dir.write("mountinfo", mount_line(root + "/mounted\\040disc", "iso9660") +
                               mount_line(root + "/media/cdrom", "udf") + mount_line(root + "/not here", "iso9660") +
                               mount_line(root + "/media/usb", "ext4"));

    tb_disc_places places;
    places.mount_table = dir.file("mountinfo");
    // A folder that does not exist is skipped without ending the search, and the slash after tree
    // is gone from the result.
    places.mount_folders = {dir.file("media"), dir.file("mnt"), dir.file("no such folder"), dir.file("tree/")};
    // The order is part of the check: the two mounts in table order, then what the folders give in
    // the order they are listed.
    const std::vector<std::string> expected = {root + "/mounted disc", root + "/media/cdrom",
                                               root + "/media/user/LABEL", root + "/mnt", root + "/tree"};
    EXPECT_EQ(tb_disc_locator::find(places), expected);

    // A table that cannot be read counts as one without mounts, and usb holds only photos, so the
    // result is empty and not an error.
    places.mount_table = dir.file("no such table");
    places.mount_folders = {dir.file("media/usb")};
    EXPECT_TRUE(tb_disc_locator::find(places).empty());
}

TEST(disc_locator, says_where_it_looked)
{
    tb_disc_places places;
    places.mount_table = "/x/mountinfo";
    places.mount_folders = {"/media", "/mnt"};
    // The text is made from the paths as given; they need not exist.
    EXPECT_EQ(places.description(), "the iso9660 and udf mounts of /x/mountinfo, /media, /mnt");
}

} // namespace
