// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_temp_file.h"
#include "platform/system/tb_user_folders.h"
#include "tests/platform/system/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using windows_test::scoped_variable;

// Holds the user-folder functions and the temporary file class to what Windows itself reports. The
// first test compares the folder functions with known(), which asks the shell for a folder and
// gives its path as UTF-8, or an empty string on failure. The second test creates two temporary
// files in an inner scope, checks them there, and looks for the first one's path again once that
// scope has ended.
std::string known(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        out = windows_test::narrow(path);
    // The shell allocates the string and the caller frees it, after a failure too; path starts as
    // null, which CoTaskMemFree accepts.
    CoTaskMemFree(path);
    return out;
}

bool is_folder(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::path(windows_test::wide(path)), ignored);
}

// The folders are the system's own; the XDG variables, which may be left over from a POSIX
// shell, count for nothing.
TEST(user_folders_windows, each_is_the_systems_known_folder)
{
    scoped_variable config("XDG_CONFIG_HOME", "C:\\xdg\\config");
    scoped_variable cache("XDG_CACHE_HOME", "C:\\xdg\\cache");
    scoped_variable state("XDG_STATE_HOME", "C:\\xdg\\state");
    scoped_variable pictures("XDG_PICTURES_DIR", "C:\\xdg\\pictures");
    scoped_variable runtime("XDG_RUNTIME_DIR", "C:\\xdg\\runtime");
    const std::string local = known(FOLDERID_LocalAppData);
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(tb_home_folder(), known(FOLDERID_Profile));
    EXPECT_EQ(tb_config_home(), known(FOLDERID_RoamingAppData));
    EXPECT_EQ(tb_cache_home(), local);
    EXPECT_EQ(tb_pictures_folder(), known(FOLDERID_Pictures));
    EXPECT_EQ(tb_runtime_folder(), "");
    // known() gives an empty string on failure, so the comparisons above would also hold if both
    // sides had failed; these two rule that out.
    EXPECT_NE(tb_config_home(), "");
    EXPECT_NE(tb_pictures_folder(), "");

    const struct {
        bool (*make)(std::string&);
        std::string path;
    } cases[] = {
        {tb_make_state_folder, local + "\\Brimdisc"},
        {tb_make_cache_folder, local + "\\Brimdisc\\Cache"},
        {tb_make_data_folder, local + "\\Brimdisc\\Data"},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_TRUE(c.make(path)) << c.path;
        EXPECT_EQ(path, c.path);
        EXPECT_TRUE(is_folder(path)) << path;
    }
}

// The movie copy is a new file in the user's temporary folder, with the bytes and the suffix
// given, and it goes with its object.
TEST(temp_file_windows, the_copy_lies_in_the_users_temporary_folder_and_goes_with_it)
{
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::string folder = windows_test::narrow(temp);
    // The length is given because the text holds a NUL: 5 + 1 + 4 + 2 + 1 = 13 bytes. Text mode
    // would alter the \r\n and take the \x1a as the end of the file.
    const std::string bytes("movie\0data\r\n\x1a", 13);
    std::string path;
    {
        tb_temp_file first, second;
        ASSERT_TRUE(first.create(bytes, ".mov"));
        ASSERT_TRUE(second.create("", ".mov"));
        path = first.path();
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(path.rfind(folder, 0), 0u) << path;
        // GetTempPathW ends its path with a backslash, so another one after that prefix would mean
        // a subfolder.
        EXPECT_EQ(path.find('\\', folder.size()), std::string::npos) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".mov");
        // Declared after first, the stream is closed before first is destroyed; an open handle
        // could keep the file from being removed.
        std::ifstream in(std::filesystem::path(windows_test::wide(path)), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
        EXPECT_FALSE(first.create(bytes, ".mov")) << "one file per object";
    }
    EXPECT_EQ(GetFileAttributesW(windows_test::wide(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
