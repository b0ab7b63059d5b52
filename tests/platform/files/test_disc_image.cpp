// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_disk.h"
#include "tests/support/disc_images.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {
// A picture-sized file spanning several sectors, so that a wrong sector mapping shows.
std::string movie_bytes()
{
    // 10000 bytes fill four whole 2048-byte sectors and 1808 bytes of a fifth, so a read of the
    // whole file also covers a last sector that is only partly used.
    std::string bytes(10000, '\0');
    // i * 7 alone repeats every 256 bytes, which would make all sectors equal. The i / 2048 term
    // shifts each one: the first byte of sector 0 is 0, that of sector 1 is 1, so swapped or
    // repeated sectors fail a comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 2048);
    return bytes;
}

// Paths are relative to the root of the image. The tests take both the tree to write and the
// expected listings and contents from this one map; the damage tests also need its victim and loop
// directories by name.
const std::map<std::string, std::string>& tree_files()
{
    static const std::map<std::string, std::string> files = {
        {"Readme.TXT", "readme text"},
        {"NoExt", "no extension"},
        {"Notes.Multi.Dot.txt", "multi dot"},
        {"a_rather_long_file_name_for_iso.config.ini", "long name"},
        {"lang_none/res_none/data/gfx/tm01/config.ini", "[tm01]\nback=back.bmp\n"},
        {"movies/res_small/mov_intro.avi", movie_bytes()},
        {"victim/victim.bin", "victim data"},
        {"victim/other.bin", "other data"},
        {"loop/inside.txt", "inside"},
        {"loop/deeper/x.txt", "x"},
    };
    return files;
}

// The long name as each kind shows it: ISO 9660 level 2 keeps 31 characters.
std::string long_name(image_kind kind)
{
    // Only the kind is looked at, so a raw image built from a plain ISO 9660 tree would get the
    // uncut name here. The tests that build one do not call this.
    return kind == image_kind::iso9660 ? "a_rather_long_file_name_for.in"
                                       : "a_rather_long_file_name_for_iso.config.ini";
}

// A file that cannot be opened gives an empty string, not an error, so callers notice it only by
// what they then fail to find.
std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_whole(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete before the next line opens it by name.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// The small tree written as an image of one kind into its own directory.
struct image_fixture {
    // Holds the source tree under tree/ and the image beside it; for a raw image the sectors are
    // in disc.bin here, while the image path names the sheet.
    temp_dir dir;
    // Empty when the image could not be written, so tests check it before building paths from it.
    std::string image;

    // raw_from says which names the tree inside a raw_cue image carries: Rock Ridge and Joliet
    // unless a test asks for plain ISO 9660.
    explicit image_fixture(image_kind kind, image_kind raw_from = image_kind::rock_ridge_joliet)
    {
        for (const auto& [name, bytes] : tree_files())
            dir.write("tree/" + name, bytes);
        // A constructor cannot use gtest's ASSERT macros, which return from the function, so a
        // failure is handed on as an empty path.
        if (!write_image(dir.file("tree"), kind, dir.file("disc"), image, raw_from))
            image.clear();
    }
    // Reads through the disk layer, with the image path used as if it were a directory. The
    // returned bytes mean something only when ok is true: after a failed read the string already
    // has the file's size.
    std::string read(const std::string& inner, bool& ok) const
    {
        tb_disk_file file(image + "/" + inner);
        uint64_t size = 0;
        std::string bytes;
        // The size is asked for only once the file is open; either failure skips the read and
        // leaves the string empty.
        ok = file.is_open() && file.size(size);
        if (ok) {
            bytes.resize(size);
            ok = file.read_at(0, bytes.size(), bytes.data());
        }
        return bytes;
    }
};

class disc_image_variant : public testing::TestWithParam<image_variant> {};

TEST_P(disc_image_variant, lists_the_tree_with_the_names_of_its_kind)
{
    const image_kind kind = GetParam().kind;
    image_fixture fixture(kind);
    ASSERT_FALSE(fixture.image.empty());
    auto image = tb_disc_image::shared(fixture.image);
    ASSERT_TRUE(image);
    // A tree with both Rock Ridge and Joliet names is expected to report Rock Ridge; Joliet is
    // expected only where the image was made as that kind.
    const tb_disc_image::naming names = kind == image_kind::joliet    ? tb_disc_image::naming::joliet
                                        : kind == image_kind::iso9660 ? tb_disc_image::naming::iso9660
                                                                      : tb_disc_image::naming::rock_ridge;
    EXPECT_EQ(image->names(), names);
    std::vector<std::string> expected;
    // One name alone differs between kinds; the map holds its uncut form, which is swapped here
    // for the form this kind shows.
    for (const auto& [name, bytes] : tree_files())
        expected.push_back(name == long_name(image_kind::rock_ridge_joliet) ? long_name(kind) : name);
    // The vectors are compared element by element, so order counts: list_files has to give byte
    // order, with "NoExt" before "a_rather_long...", since capitals sort first.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> listed;
    ASSERT_TRUE(tb_disk::list_files(fixture.image, listed));
    EXPECT_EQ(listed, expected);
    std::vector<std::string> below;
    // The slash at the end is accepted, and the names come back relative to the directory asked
    // for, not to the image.
    ASSERT_TRUE(tb_disk::list_files(fixture.image + "/lang_none/res_none/", below));
    EXPECT_EQ(below, std::vector<std::string>{"data/gfx/tm01/config.ini"});
    // A directory that is not there is a failure, as opposed to an empty list with success.
    EXPECT_FALSE(tb_disk::list_files(fixture.image + "/nothing", below));
}

TEST_P(disc_image_variant, reads_every_file_whole_and_in_part_through_the_disk_layer)
{
    const image_kind kind = GetParam().kind;
    image_fixture fixture(kind);
    ASSERT_FALSE(fixture.image.empty());
    for (const auto& [name, bytes] : tree_files()) {
        bool ok = false;
        // The map's key is the uncut name; an ISO 9660 image has to be asked for the cut one,
        // though the contents are the same.
        const std::string inner = name == long_name(image_kind::rock_ridge_joliet) ? long_name(kind) : name;
        EXPECT_EQ(fixture.read(inner, ok), bytes) << name;
        EXPECT_TRUE(ok) << name;
    }
    tb_disk_file movie(fixture.image + "/movies/res_small/mov_intro.avi");
    const std::string bytes = movie_bytes();
    std::string part(3000, '\0');
    // A range across two sector boundaries.
    ASSERT_TRUE(movie.read_at(2000, part.size(), part.data()));
    // Bytes 2000 to 4999 come in three pieces, 48 from the first sector, 2048 from the second and
    // 904 from the third. A raw image has other bytes between them, which must not show up here.
    EXPECT_EQ(part, bytes.substr(2000, 3000));
    // read_at is all or nothing: 11 bytes from 9990 would end at 10001, one past the size, so it
    // fails instead of giving the 10 that exist.
    EXPECT_FALSE(movie.read_at(bytes.size() - 10, 11, part.data()));
    // read_some gives what is left, 10 of the 100 asked for, and at the very end of the file it
    // gives 0.
    EXPECT_EQ(movie.read_some(bytes.size() - 10, 100, part.data()), 10u);
    EXPECT_EQ(part.substr(0, 10), bytes.substr(bytes.size() - 10));
    EXPECT_EQ(movie.read_some(bytes.size(), 100, part.data()), 0u);
    // Directories inside the image are not files, as on disk.
    EXPECT_FALSE(tb_disk_file(fixture.image + "/movies/res_small").is_open());
    EXPECT_FALSE(tb_disk_file(fixture.image + "/movies/res_small/none.avi").is_open());
}

TEST_P(disc_image_variant, finds_names_in_any_letter_case)
{
    image_fixture fixture(GetParam().kind);
    ASSERT_FALSE(fixture.image.empty());
    tb_disk_finder finder(0);
    // Besides letter case, the rows try doubled slashes, "." and ".." inside the image. A name cut
    // by one letter, a missing directory in the middle and a ".." that climbs out of the image
    // must find nothing.
    struct {
        std::string asked;
        std::string found; // empty: not found
    } cases[] = {
        {"LANG_NONE/Res_None/DATA/gfx/TM01/CONFIG.INI", "lang_none/res_none/data/gfx/tm01/config.ini"},
        {"lang_none/res_none/data/gfx/tm01/config.ini", "lang_none/res_none/data/gfx/tm01/config.ini"},
        {"readme.txt", "Readme.TXT"},
        {"MOVIES//./Res_Small/MOV_INTRO.AVI", "movies/res_small/mov_intro.avi"},
        {"movies/res_small/../RES_SMALL/mov_intro.avi", "movies/res_small/mov_intro.avi"},
        {"movies/res_small/mov_intro.av", ""},
        {"lang_none/res_640x480/data", ""},
        {"../disc.iso/Readme.TXT", ""},
    };
    for (const auto& c : cases) {
        std::string found;
        EXPECT_EQ(finder.find(fixture.image + "/" + c.asked, found), !c.found.empty()) << c.asked;
        if (!c.found.empty()) {
            // The answer is the cleaned path with the recorded spelling, so it can be opened
            // directly, which takes exact names only.
            EXPECT_EQ(found, fixture.image + "/" + c.found) << c.asked;
            EXPECT_TRUE(tb_disk_file(found).is_open()) << found;
        }
    }
    // Opening takes names as they are; the finder is what folds case.
    EXPECT_FALSE(tb_disk_file(fixture.image + "/README.TXT").is_open());
    EXPECT_TRUE(tb_disk_file(fixture.image + "/Readme.TXT").is_open());
}

// The variant's name becomes part of the test's name, so gtest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(kinds, disc_image_variant, testing::ValuesIn(image_variants),
                         [](const testing::TestParamInfo<image_variant>& info) { return info.param.name; });

TEST(disc_image, plain_iso9660_names_lose_their_version_and_only_then_match)
{
    for (image_kind kind : {image_kind::iso9660, image_kind::raw_cue}) {
        // The last argument matters for the raw sheet, whose tree would otherwise carry Rock Ridge
        // and Joliet names and hide the plain ones tested here.
        image_fixture fixture(kind, image_kind::iso9660);
        ASSERT_FALSE(fixture.image.empty());
        auto image = tb_disc_image::shared(fixture.image);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->names(), tb_disc_image::naming::iso9660);
        uint64_t start = 0, length = 0;
        EXPECT_TRUE(image->find_file("Readme.TXT", start, length));
        EXPECT_EQ(length, 11u);
        // The version is taken off the recorded name, not off the name asked for, so asking with
        // ";1" matches nothing. The dot left at the end of "NoExt." is dropped in the same way.
        EXPECT_FALSE(image->find_file("Readme.TXT;1", start, length));
        // "NoExt" is recorded as "NoExt.;1".
        EXPECT_TRUE(image->find_file("NoExt", start, length));
        EXPECT_FALSE(image->find_file("NoExt.", start, length));
    }
}

TEST(disc_image, joliet_names_stand_over_the_8_3_names_beneath)
{
    image_fixture fixture(image_kind::joliet);
    auto image = tb_disc_image::shared(fixture.image);
    ASSERT_TRUE(image);
    uint64_t start = 0, length = 0;
    EXPECT_TRUE(image->find_file("Notes.Multi.Dot.txt", start, length));
    // Only one of the two trees is used for names: a short name from the tree beneath must not
    // open a file, nor a short directory name lead anywhere.
    EXPECT_FALSE(image->find_file("NOTES_MU.TXT", start, length));
    std::string found;
    EXPECT_FALSE(image->find("lang_non/res_none", found));
    EXPECT_TRUE(image->find("LANG_NONE/RES_NONE", found));
    // find folds case and returns the path inside the image as it is recorded, without the image's
    // own path in front.
    EXPECT_EQ(found, "lang_none/res_none");
}

TEST(disc_image, file_data_lies_at_its_extent_in_the_image_file)
{
    for (image_kind kind : {image_kind::iso9660, image_kind::raw_cue}) {
        image_fixture fixture(kind);
        auto image = tb_disc_image::shared(fixture.image);
        ASSERT_TRUE(image);
        uint64_t start = 0, length = 0;
        // start counts data bytes, 2048 to a sector, whatever the layout of the file. For a plain
        // image it is also the offset in the file; for a raw one it has to be converted.
        ASSERT_TRUE(image->find_file("movies/res_small/mov_intro.avi", start, length));
        ASSERT_EQ(length, 10000u);
        EXPECT_EQ(start % 2048, 0u);
        const std::string file = read_whole(kind == image_kind::raw_cue ? fixture.dir.file("disc.bin") : fixture.image);
        const std::string bytes = movie_bytes();
        if (kind == image_kind::iso9660) {
            EXPECT_EQ(file.substr(start, length), bytes);
            continue;
        }
        // Each 2352-byte sector holds 2048 bytes of data after its 16-byte head.
        const size_t first = start / 2048 * 2352 + 16;
        EXPECT_EQ(file.substr(first, 2048), bytes.substr(0, 2048));
        // The next piece lies 2352 bytes on, not 2048: the 304 bytes between are the rest of this
        // sector and the head of the next.
        EXPECT_EQ(file.substr(first + 2352, 2048), bytes.substr(2048, 2048));
        std::string read(length, '\0');
        ASSERT_TRUE(image->read_at(start, length, read.data()));
        EXPECT_EQ(read, bytes);
    }
}

TEST(disc_image, an_image_is_opened_once_and_again_when_it_is_replaced)
{
    image_fixture fixture(image_kind::iso9660);
    auto first = tb_disc_image::shared(fixture.image);
    ASSERT_TRUE(first);
    // As long as the file is unchanged, asking again gives the same object, and opening files
    // inside the image does not replace it.
    EXPECT_EQ(tb_disc_image::shared(fixture.image), first);
    tb_disk_file a(fixture.image + "/Readme.TXT"), b(fixture.image + "/NoExt");
    EXPECT_TRUE(a.is_open() && b.is_open());
    EXPECT_EQ(tb_disc_image::shared(fixture.image), first);
    // Another image under the same name, with other contents.
    temp_dir other;
    other.write("tree/Readme.TXT", "replaced");
    std::string replacement;
    ASSERT_TRUE(write_image(other.file("tree"), image_kind::iso9660, other.file("new"), replacement));
    // The rename puts a different file under the same path in one step, while the file that was
    // there stays readable to those who have it open.
    std::filesystem::rename(replacement, fixture.image);
    auto second = tb_disc_image::shared(fixture.image);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    bool ok = false;
    EXPECT_EQ(fixture.read("Readme.TXT", ok), "replaced");
    // A file opened before still reads the image it was opened in.
    std::string old(11, '\0');
    // "replaced" has only 8 bytes, so reading all 11 of the old text shows that this handle did
    // not move to the new image.
    ASSERT_TRUE(a.read_at(0, old.size(), old.data()));
    EXPECT_EQ(old, "readme text");
    // A regular file that is no image is a file, not a directory.
    temp_dir plain;
    // 40000 bytes reach past sector 16, at 32768, where ISO 9660 descriptors begin, so the file is
    // refused for what it holds and not for being too short.
    plain.write("notes.txt", std::string(40000, 'n'));
    EXPECT_FALSE(tb_disc_image::shared(plain.file("notes.txt")));
    EXPECT_FALSE(tb_disk_file(plain.file("notes.txt/inside")).is_open());
    std::vector<std::string> names;
    EXPECT_FALSE(tb_disk::list_files(plain.file("notes.txt"), names));
}

TEST(disc_image, rock_ridge_links_are_no_files_and_lead_nowhere)
{
    temp_dir dir;
    dir.write("tree/real.txt", "real");
    // Three links: an absolute one out of the image, a relative one to a file that is really
    // there, and one to a directory. Not even the second may be listed or opened.
    std::filesystem::create_symlink("/etc/hostname", dir.file("tree/outside.txt"));
    std::filesystem::create_symlink("real.txt", dir.file("tree/beside.txt"));
    std::filesystem::create_symlink("/", dir.file("tree/root"));
    std::string image;
    ASSERT_TRUE(write_image(dir.file("tree"), image_kind::rock_ridge_joliet, dir.file("links"), image));
    std::vector<std::string> names;
    ASSERT_TRUE(tb_disk::list_files(image, names));
    EXPECT_EQ(names, std::vector<std::string>{"real.txt"});
    for (const char* name : {"outside.txt", "beside.txt", "root/etc/hostname"})
        EXPECT_FALSE(tb_disk_file(image + "/" + name).is_open()) << name;
    EXPECT_TRUE(tb_disk_file(image + "/real.txt").is_open());
}

TEST(disc_image, cue_sheets_without_a_usable_data_track_are_refused)
{
    image_fixture fixture(image_kind::raw_cue);
    // The unchanged sheet opens, so the refusals below come from the sheets and not from the
    // sectors, which are the same bytes.
    ASSERT_TRUE(tb_disc_image::shared(fixture.image));
    const std::string bin = read_whole(fixture.dir.file("disc.bin"));
    struct {
        const char* name;
        std::string cue;
        bool with_bin;
    } cases[] = {
        {"audio", "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", true},
        {"no_bin", "FILE \"x.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", false},
        {"garbage", "not a cue sheet at all\n", true},
    };
    for (const auto& c : cases) {
        // A directory for each row, so that the x.bin of the audio row cannot be found by the row
        // that must lack it.
        temp_dir dir;
        dir.write("x.cue", c.cue);
        if (c.with_bin)
            write_whole(dir.file("x.bin"), bin);
        EXPECT_FALSE(tb_disc_image::shared(dir.file("x.cue"))) << c.name;
        EXPECT_FALSE(tb_disk_file(dir.file("x.cue/Readme.TXT")).is_open()) << c.name;
    }
}

// Damaged images: plain ISO 9660 trees (one tree, so each record is in one place), changed.
uint32_t little(const std::string& bytes, size_t at)
{
    // Goes from the highest byte down: 14 00 00 00 in hex gives 20. Without the cast to uint8_t a
    // byte of 0x80 or more could be sign-extended and spoil the bytes above it. Four bytes must
    // exist from the given offset.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[at + i]);
    return v;
}

// A field recorded both ways, little-endian then big-endian.
void put_both(std::string& bytes, size_t at, uint32_t value)
{
    // Eight bytes are written, mirrored about the middle: 0x00ffffff becomes ff ff ff 00, then 00
    // ff ff ff. Both halves agree, so the damage shows whichever half a reader uses.
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char(value >> (8 * i));
        bytes[at + 7 - i] = char(value >> (8 * i));
    }
}

// Where the directory record with the recorded name starts.
size_t record_of(const std::string& bytes, const std::string& recorded)
{
    // In a directory record the name starts at byte 33 and its length is the byte before. That
    // tells the directory "victim", length 6, from the start of "victim.bin;1", length 12. The
    // test for 33 also keeps the subtraction from wrapping below zero.
    for (size_t at = bytes.find(recorded); at != std::string::npos; at = bytes.find(recorded, at + 1))
        if (at >= 33 && uint8_t(bytes[at - 1]) == recorded.size())
            return at - 33;
    return std::string::npos;
}

// Offsets within a directory record. Each field takes eight bytes, four per byte order, so the
// size follows the extent at 2 + 8 = 10.
constexpr size_t extent_field = 2;
constexpr size_t size_field = 10;
// The primary volume descriptor is sector 16, and the root's directory record lies 156 bytes into
// it, at 32924 in the file.
constexpr size_t root_record = 16 * 2048 + 156;

// refused: the image does not open at all. victim_missing: it opens and lists, without the damaged
// file. lists: it opens, and the listing comes to an end.
enum class outcome { refused, victim_missing, lists };

struct damage {
    const char* name;
    std::function<void(std::string&)> apply;
    outcome expect;
};

TEST(disc_image_damage, gives_a_refusal_or_missing_files_never_a_crash_or_a_hang)
{
    image_fixture fixture(image_kind::iso9660);
    ASSERT_FALSE(fixture.image.empty());
    const std::string good = read_whole(fixture.image);
    // Files are recorded with their version, directories without one, so only this name carries
    // ";1".
    const size_t victim = record_of(good, "victim.bin;1");
    const size_t victim_dir = record_of(good, "victim");
    const size_t loop_dir = record_of(good, "loop");
    const size_t deeper_dir = record_of(good, "deeper");
    // These checks come before the offsets are used; npos as an offset would read and write
    // outside the string.
    ASSERT_NE(deeper_dir, std::string::npos);
    ASSERT_NE(victim, std::string::npos);
    ASSERT_NE(victim_dir, std::string::npos);
    ASSERT_NE(loop_dir, std::string::npos);
    const uint32_t root_extent = little(good, root_record + extent_field);
    const uint32_t victim_extent = little(good, victim + extent_field);
    // The lambdas change a copy, using offsets found in the good image. Cutting before the
    // victim's data expects Readme.TXT to open still, so its data must lie earlier in the image. A
    // record length of 20 is less than the 33 bytes that come before any name.
    const damage cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, outcome::refused},
        {"cut_in_descriptors", [](std::string& b) { b.resize(16 * 2048 + 100); }, outcome::refused},
        {"cut_before_root", [&](std::string& b) { b.resize(size_t(root_extent) * 2048); }, outcome::refused},
        {"cut_before_data", [&](std::string& b) { b.resize(size_t(victim_extent) * 2048); }, outcome::victim_missing},
        {"no_primary_descriptor", [](std::string& b) { std::fill_n(b.begin() + 16 * 2048, 2048, '\0'); },
         outcome::refused},
        {"root_past_end", [](std::string& b) { put_both(b, root_record + extent_field, 0x7fffffff); },
         outcome::refused},
        {"root_huge", [](std::string& b) { put_both(b, root_record + size_field, 0xfffff000); }, outcome::refused},
        {"file_past_end", [&](std::string& b) { put_both(b, victim + extent_field, 0x7fffffff); },
         outcome::victim_missing},
        {"file_huge", [&](std::string& b) { put_both(b, victim + size_field, 0xffffffff); }, outcome::victim_missing},
        {"directory_past_end", [&](std::string& b) { put_both(b, victim_dir + extent_field, 0x00ffffff); },
         outcome::victim_missing},
        {"directory_huge", [&](std::string& b) { put_both(b, victim_dir + size_field, 0xfffff800); },
         outcome::victim_missing},
        {"directory_empty", [&](std::string& b) { put_both(b, victim_dir + size_field, 0); }, outcome::victim_missing},
        // A record whose name runs past its end: the victim's directory is not read at all.
        {"name_past_record", [&](std::string& b) { b[victim + 32] = char(200); }, outcome::victim_missing},
        {"record_too_short", [&](std::string& b) { b[victim] = char(20); }, outcome::victim_missing},
        {"directory_loops_to_root", [&](std::string& b) { put_both(b, loop_dir + extent_field, root_extent); },
         outcome::lists},
        {"directory_loops_to_parent",
         [&](std::string& b) { put_both(b, deeper_dir + extent_field, little(b, loop_dir + extent_field)); },
         outcome::lists},
    };
    for (const damage& d : cases) {
        temp_dir dir;
        // Every case starts from the good bytes, so damages do not add up.
        std::string bytes = good;
        d.apply(bytes);
        const std::string path = dir.file("damaged.iso");
        write_whole(path, bytes);
        auto image = tb_disc_image::shared(path);
        std::vector<std::string> names;
        const bool listed = tb_disk::list_files(path, names);
        tb_disk_file file(path + "/victim/victim.bin");
        tb_disk_file other(path + "/Readme.TXT");
        switch (d.expect) {
        case outcome::refused:
            EXPECT_FALSE(image) << d.name;
            EXPECT_FALSE(listed) << d.name;
            EXPECT_FALSE(file.is_open() || other.is_open()) << d.name;
            break;
        case outcome::victim_missing:
            ASSERT_TRUE(image) << d.name;
            EXPECT_FALSE(file.is_open()) << d.name;
            EXPECT_TRUE(other.is_open()) << d.name;
            EXPECT_TRUE(listed) << d.name;
            // The damaged file must be gone from the listing too, not just fail to open.
            EXPECT_EQ(std::count(names.begin(), names.end(), "victim/victim.bin"), 0) << d.name;
            break;
        case outcome::lists:
            ASSERT_TRUE(image) << d.name;
            EXPECT_TRUE(listed) << d.name;
            // The tree has ten files. A loop followed without end would go past any bound, while
            // the bound of 40 leaves room for a directory that is listed again under another path.
            EXPECT_LT(names.size(), 40u) << d.name;
            EXPECT_TRUE(other.is_open()) << d.name;
            break;
        }
        // Whatever opened reads only what lies inside the file.
        for (const std::string& name : names) {
            bool ok = false;
            tb_disk_file inside(path + "/" + name);
            uint64_t size = 0;
            // Whatever is listed must also open and have a size; a failure here ends the whole
            // test before that size is used for a buffer.
            ASSERT_TRUE(inside.size(size)) << d.name << " " << name;
            std::string data(size_t(size), '\0');
            ok = inside.read_at(0, data.size(), data.data());
            EXPECT_TRUE(ok) << d.name << " " << name;
        }
    }
}
} // namespace
