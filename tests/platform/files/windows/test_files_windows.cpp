// SPDX-License-Identifier: GPL-3.0-or-later
// What the files of the platform do on Windows alone: names in UTF-16 at the system, named
// pipes, reparse points and drive letters.
#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_disc_locator.h"
#include "platform/files/tb_disk.h"
#include "platform/files/tb_fd_io.h"
#include "platform/files/tb_file_identity.h"
#include "platform/files/tb_path_text.h"
#include "platform/files/tb_regular_file.h"
#include "tests/support/temp_dir.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets up files, directories, pipes and links through the system's wide calls, then checks how the
// platform's file code opens, finds, lists or refuses them. Paths are held as narrow text and
// widened at each system call. Content is written and read back by small helpers that go round the
// classes under test, so a result can be compared with what the system itself holds. A shared
// table of openers puts the pipe and directory tests through the same set of entry points.
std::wstring wide(const std::string& path)
{
    return tb_path_from_text(path).wstring();
}

// Writes a file through the system's own wide call, so that the test does not rely on the
// code it checks to make its names.
void write_wide(const std::string& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failed ASSERT leaves only this helper and the calling test goes on, so the test's later
    // checks fail as well.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

std::string read_wide(const std::string& path)
{
    // Sharing for writing lets the content be read while another handle still has the file open
    // for writing.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    // A text no test writes, so that a missing file shows up as such in a failed comparison and is
    // not taken for an empty one.
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    // Reads at most 256 bytes, enough for the short texts used here; a longer file would come back
    // cut off.
    char bytes[256];
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    return std::string(bytes, got);
}

// The ways a file is opened from outside, each of which must refuse what is no regular file.
struct opener {
    const char* name;
    // True when the path was accepted. What was opened is closed again before the call returns, so
    // one opener does not stand in the way of the next.
    std::function<bool(const std::string&)> opens;
};

const opener openers[] = {
    {"regular file for reading",
     [](const std::string& p) { return tb_regular_file(p, tb_regular_file::mode::read).is_valid(); }},
    {"regular file for appending",
     [](const std::string& p) { return tb_regular_file(p, tb_regular_file::mode::append).is_valid(); }},
    {"disk file", [](const std::string& p) { return tb_disk_file(p).is_open(); }},
    {"descriptor",
     [](const std::string& p) {
         uint64_t size = 0;
         // The descriptor is closed before the result is formed; afterwards fd serves only as a
         // number, negative for a refusal.
         const int fd = tb_fd_io::open_regular(p, size);
         tb_fd_io::close(fd);
         return fd >= 0;
     }},
    {"file identity",
     [](const std::string& p) {
         tb_file_identity identity;
         return tb_file_identity::of_regular_file(p, identity);
     }},
    {"disc image", [](const std::string& p) { return tb_disc_image::shared(p) != nullptr; }},
};

TEST(windows_files, a_name_with_letters_beyond_ascii_is_made_opened_found_and_listed)
{
    temp_dir dir;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x9Fe"
    // would be read as one escape and lose the e.
    const std::string folder = dir.file("Gr\xC3\xBC\xC3\x9F"
                                        "e");                // "Grüße"
    const std::string name = "\xCE\xA9mega-\xC3\x86sir.txt"; // "Ωmega-Æsir.txt"
    ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
    {
        tb_regular_file made(folder + "/" + name, tb_regular_file::mode::create_new);
        ASSERT_TRUE(made.is_valid()) << made.failure();
        ASSERT_TRUE(made.write("letters"));
    }
    // The system sees the name in UTF-16, letter for letter.
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((wide(folder) + L"\\*.txt").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // Compared as UTF-16 code units from the system's own listing. Had the bytes been taken for
    // the ANSI code page, the file could still be opened again by the same wrong route, and only
    // this check would show it.
    EXPECT_EQ(std::wstring(entry.cFileName), L"\u03A9mega-\u00C6sir.txt");
    EXPECT_EQ(read_wide(folder + "/" + name), "letters");

    const std::string path = folder + "/" + name;
    std::string text;
    EXPECT_TRUE(tb_regular_file(path, tb_regular_file::mode::read).read_all(100, text));
    EXPECT_EQ(text, "letters");
    // The name is joined with a backslash here, so native_path has to change the separator and
    // leave the letters' bytes alone.
    tb_disk_file file(tb_disk::native_path(folder + "\\" + name));
    ASSERT_TRUE(file.is_open());
    // Exactly the 7 letters with no room for a terminator, hence the string built from a length
    // below.
    char bytes[7] = {};
    EXPECT_TRUE(file.read_at(0, sizeof bytes, bytes));
    EXPECT_EQ(std::string(bytes, sizeof bytes), "letters");

    std::vector<std::string> names;
    ASSERT_TRUE(tb_disk::list_files(dir.path(), names));
    EXPECT_EQ(names, std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F"
                                              "e/" +
                                              name});
    tb_disk_finder finder(0);
    std::string found;
    // Only the ASCII letters change case; the bytes of ü, ß, Ω and Æ are those of the real name.
    // Folding must leave such bytes whole.
    ASSERT_TRUE(finder.find(dir.file("GR\xC3\xBC\xC3\x9F"
                                     "E/"
                                     "\xCE\xA9MEGA-\xC3\x86SIR.TXT"),
                            found));
    EXPECT_EQ(read_wide(found), "letters");

    std::string absolute;
    ASSERT_TRUE(tb_disk::absolute_path(path, absolute, 4096));
    EXPECT_NE(absolute.find(name), std::string::npos) << absolute;
}

TEST(windows_files, a_name_that_is_no_utf8_is_read_in_the_ansi_code_page)
{
    // A disc's own files name their files in the code page of the system they were made on.
    temp_dir dir;
    const std::wstring letters = L"\u00E9t\u00E9.txt"; // "été.txt"
    char narrow[32] = {};
    BOOL lost = FALSE;
    // The length of -1 takes in the terminator, so narrow ends in a zero. The lost flag is set
    // when a letter had to be replaced by a default character.
    const int length = WideCharToMultiByte(CP_ACP, 0, letters.c_str(), -1, narrow, sizeof narrow, nullptr, &lost);
    // The test needs a code page that has é in a form that is not UTF-8. In 1252 the name becomes
    // E9 74 E9 and ".txt", and E9 followed by a t is broken UTF-8, which brings the fallback into
    // play. Where the bytes are valid UTF-8 there is nothing to fall back from.
    if (length <= 0 || lost || std::string(narrow) == "\xC3\xA9t\xC3\xA9.txt")
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " has no single bytes for these letters";
    // The file is made under its UTF-16 name and opened below by the narrow bytes; both have to
    // lead to the same file.
    write_wide(dir.path() + "\\" + tb_path_text(std::filesystem::path(letters)), "accents");
    std::string text;
    EXPECT_TRUE(tb_regular_file(dir.path() + "\\" + narrow, tb_regular_file::mode::read).read_all(100, text));
    EXPECT_EQ(text, "accents");
    // Broken UTF-8 of any kind makes a name that is simply not there.
    for (const char* broken : {"\xC3", "\xFF\xFE",
                               "a\xED\xA0\x80"
                               "b"}) {
        // The cases are a lead byte without its continuation, two bytes that UTF-8 does not use,
        // and a surrogate (D800) encoded as if it were a character.
        tb_regular_file file(dir.file(broken), tb_regular_file::mode::read);
        EXPECT_FALSE(file.is_valid());
    }
}

TEST(windows_files, a_named_pipe_is_refused_and_never_read)
{
    // Each opener meets a pipe of its own: a client's open takes the pipe's only instance. The
    // server never writes, so reading it would wait for ever.
    int number = 0;
    for (const opener& o : openers) {
        // The process id keeps test runs side by side from meeting each other's pipes, and the
        // counter does the same for the openers in one run.
        const std::string pipe =
            "\\\\.\\pipe\\brimdisc-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++number);
        const HANDLE server = CreateNamedPipeW(wide(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                               4096, 4096, 0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE) << pipe;
        EXPECT_FALSE(o.opens(pipe)) << o.name;
        CloseHandle(server);
    }
    const std::string pipe = "\\\\.\\pipe\\brimdisc-test-" + std::to_string(GetCurrentProcessId()) + "-kind";
    const HANDLE server =
        CreateNamedPipeW(wide(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    tb_regular_file file(pipe, tb_regular_file::mode::read);
    // A refusal has its reason: something is there but is no regular file, which a caller must not
    // confuse with a name that is free.
    EXPECT_TRUE(file.is_not_regular());
    EXPECT_FALSE(file.is_missing());
    CloseHandle(server);
}

TEST(windows_files, a_directory_is_no_regular_file)
{
    temp_dir dir;
    const std::string folder = dir.file("folder");
    ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
    for (const opener& o : openers)
        EXPECT_FALSE(o.opens(folder)) << o.name;
    // An opening for appending may create what is missing, so it too has to report the directory
    // and not a missing file.
    for (tb_regular_file::mode how : {tb_regular_file::mode::read, tb_regular_file::mode::append}) {
        tb_regular_file file(folder, how);
        EXPECT_TRUE(file.is_not_regular());
        EXPECT_FALSE(file.is_missing());
    }
    tb_regular_file nothing(dir.file("nothing"), tb_regular_file::mode::read);
    EXPECT_TRUE(nothing.is_missing());
    EXPECT_FALSE(nothing.is_not_regular());
}

TEST(windows_files, a_second_name_of_a_file_is_not_written_through)
{
    temp_dir dir;
    write_wide(dir.file("mine.txt"), "kept");
    // The first argument is the new name: log.txt becomes a second name for the content of
    // mine.txt.
    ASSERT_TRUE(CreateHardLinkW(wide(dir.file("log.txt")).c_str(), wide(dir.file("mine.txt")).c_str(), nullptr));
    tb_regular_file log(dir.file("log.txt"), tb_regular_file::mode::append);
    EXPECT_FALSE(log.is_valid());
    // Writing through an object that failed to open does nothing and says so; the next check
    // confirms that mine.txt kept its content.
    EXPECT_FALSE(log.write("planted"));
    EXPECT_EQ(read_wide(dir.file("mine.txt")), "kept");
    // The second name is an obstacle only to writing.
    EXPECT_TRUE(tb_regular_file(dir.file("log.txt"), tb_regular_file::mode::read).is_valid());
}

// A reparse point at name leading to target: a symbolic link, else (without the right to make
// one) a junction for a directory. False where the system makes neither.
bool plant_link(const std::string& name, const std::string& target, bool directory)
{
    // The second flag lets an account without the privilege make links where the system's
    // developer mode is on.
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    CreateSymbolicLinkW(wide(name).c_str(), wide(target).c_str(), flags);
    // The attributes are those of the link itself, not of its target, so this tells whether a link
    // now stands at the name, whatever the call above returned.
    const DWORD attributes = GetFileAttributesW(wide(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(windows_files, a_link_at_a_name_written_to_is_refused)
{
    temp_dir dir;
    write_wide(dir.file("elsewhere.txt"), "kept");
    ASSERT_TRUE(CreateDirectoryW(wide(dir.file("folder")).c_str(), nullptr));
    // Both kinds are needed, a link to a file and one to a directory, so the test is skipped if
    // either cannot be made.
    if (!plant_link(dir.file("log.txt"), dir.file("elsewhere.txt"), false) ||
        !plant_link(dir.file("state"), dir.file("folder"), true))
        GTEST_SKIP() << "this system makes no symbolic links (Wine makes none)";
    for (const char* name : {"log.txt", "state"}) {
        tb_regular_file file(dir.file(name), tb_regular_file::mode::append);
        EXPECT_FALSE(file.is_valid()) << name;
        EXPECT_TRUE(file.is_not_regular()) << name;
    }
    // The target is looked at as well as the result, since a refusal that came after the file was
    // opened and emptied would be too late.
    EXPECT_EQ(read_wide(dir.file("elsewhere.txt")), "kept");
    // Reading follows a link, as everywhere.
    std::string text;
    EXPECT_TRUE(tb_regular_file(dir.file("log.txt"), tb_regular_file::mode::read).read_all(100, text));
    EXPECT_EQ(text, "kept");
}

TEST(windows_files, a_drive_letter_path_is_used_as_it_stands)
{
    temp_dir dir;
    std::string root;
    ASSERT_TRUE(tb_disk::absolute_path(dir.path(), root, 4096));
    ASSERT_TRUE(root.size() > 2 && root[1] == ':') << root;
    std::string windows_root = root;
    // The same root spelled with backslashes throughout, as a user or the system would give it, to
    // set against the slashes of native_path.
    std::replace(windows_root.begin(), windows_root.end(), '/', '\\');
    ASSERT_TRUE(CreateDirectoryW(wide(root + "\\disc").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(wide(root + "\\disc\\LANG_NONE").c_str(), nullptr));
    write_wide(root + "\\disc\\LANG_NONE\\Text.TXT", "on the disc");

    EXPECT_EQ(tb_disk::native_path("D:\\lang_none\\text.txt"), "D:/lang_none/text.txt");
    tb_disk_finder finder(0);
    std::string found;
    // Asked for in lower case while the disc has LANG_NONE and Text.TXT, so the finder has to work
    // its way down from a drive letter.
    ASSERT_TRUE(finder.find(tb_disk::native_path(windows_root + "\\disc\\lang_none\\text.txt"), found));
    EXPECT_EQ(read_wide(found), "on the disc");
    EXPECT_TRUE(tb_disk_file(tb_disk::native_path(windows_root + "\\disc\\lang_none\\text.txt")).is_open());

    const std::string disc = windows_root + "\\disc";
    EXPECT_TRUE(tb_disc_locator::is_disc(disc));
    EXPECT_TRUE(tb_disc_locator::is_disc(disc + "\\"));
    // Goes from a file up to the folder that is the disc and returns it as spelled in the
    // argument, with backslashes and no separator at the end.
    EXPECT_EQ(tb_disc_locator::disc_holding(disc + "\\LANG_NONE\\Text.TXT"), disc);
    // This folder lies above the disc, and searching upwards from it meets none; the answer is
    // then empty.
    EXPECT_EQ(tb_disc_locator::disc_holding(windows_root), "");

    // The system's own long form of a path is taken as it stands too.
    const std::string long_form = "\\\\?\\" + disc;
    // Windows does not normalise a path that begins this way and takes a slash in it for part of a
    // name, so its backslashes have to stay.
    EXPECT_EQ(tb_disk::native_path(long_form), long_form);
    EXPECT_TRUE(tb_disc_locator::is_disc(long_form));
    ASSERT_TRUE(finder.find(long_form + "\\lang_none\\text.txt", found));
    EXPECT_EQ(read_wide(found), "on the disc");

    tb_disc_places places;
    // With the mount table emptied and one folder set, the search depends on nothing mounted on
    // the machine. The disc is found as a child of that folder.
    places.mount_table.clear();
    places.mount_folders = {windows_root};
    EXPECT_EQ(tb_disc_locator::find(places), std::vector<std::string>{disc});
}

TEST(windows_files, the_mount_folders_of_a_test_are_separated_as_windows_paths_are)
{
    // A semicolon separates the folders because a colon is already part of each drive letter.
    const std::string folders = "C:\\discs\\one;D:\\";
    _wputenv((L"BRIMDISC_MOUNT_FOLDERS=" + wide(folders)).c_str());
    const tb_disc_places places = tb_disc_places::from_environment();
    // An empty value removes the variable. It has to go before the loop below, which asks for the
    // places again and expects the real drives, and before later tests read it.
    _wputenv(L"BRIMDISC_MOUNT_FOLDERS=");
    EXPECT_EQ(places.mount_folders, (std::vector<std::string>{"C:\\discs\\one", "D:\\"}));
    EXPECT_NE(places.description().find("C:\\discs\\one, D:\\"), std::string::npos) << places.description();
    // Without a test's folders, the places are the CD-ROM drives, each a root.
    for (const std::string& drive : tb_disc_places::from_environment().mount_folders) {
        // A root such as "D:\" is three characters. On a machine without a CD-ROM drive the list
        // is empty and the loop checks nothing.
        EXPECT_EQ(drive.size(), 3u) << drive;
        EXPECT_EQ(GetDriveTypeW(wide(drive).c_str()), UINT(DRIVE_CDROM)) << drive;
    }
}

} // namespace
