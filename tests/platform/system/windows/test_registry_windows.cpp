// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_process.h"
#include "platform/system/tb_registry.h"
#include "tests/platform/system/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using windows_test::scoped_variable;
using windows_test::wide;

const char* const writer_filter = "--gtest_filter=windows_child.writes_its_values";
// Set by the test that starts the writers: a run of the child's test alone writes nothing.
const char* const writer_variable = "BRIMDISC_TEST_CHILD_WRITER";
const int values_per_writer = 20;

// Run as one of several writers (a test below starts them, naming each in its argument after
// the filter): writes its own values into the store that BRIMDISC_REGISTRY names, reading each
// back, and exits with 0 when every write held.
TEST(windows_child, writes_its_values)
{
    if (!std::getenv(writer_variable) || !std::getenv("BRIMDISC_REGISTRY") || __argc < 3 ||
        windows_test::narrow(__wargv[1]) != writer_filter)
        GTEST_SKIP() << "runs only as the child of another test";
    const std::string writer = windows_test::narrow(__wargv[2]);
    bool ok = true;
    for (int i = 0; i < values_per_writer; ++i) {
        const std::string name = writer + "_" + std::to_string(i);
        std::string back;
        ok = write_registry_value(brimdisc_registry_key, name, name + "_value") &&
             read_registry_value(brimdisc_registry_key, name, back, 260) && back == name + "_value" && ok;
    }
    std::_Exit(ok ? 0 : 1);
}

// A key of the test's own under both roots, removed before and after, with the text store
// turned off so that the registry itself is read and written.
class registry_windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        remove_keys();
        HKEY key = nullptr;
        machine_writable_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(key_).c_str(), 0, nullptr, 0,
                                            KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr) == ERROR_SUCCESS;
        if (key)
            RegCloseKey(key);
    }
    void TearDown() override { remove_keys(); }

    void remove_keys()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, wide(key_).c_str());
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key_).c_str(), 0, DELETE | KEY_ALL_ACCESS | view, &key) ==
                ERROR_SUCCESS) {
                RegDeleteTreeW(key, nullptr);
                RegCloseKey(key);
            }
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, wide(key_).c_str(), view, 0);
        }
    }

    // A REG_SZ value with its terminating NUL, as the disc's installer writes it.
    static void set(HKEY root, REGSAM view, const std::string& key_path, const std::string& name,
                    const std::string& text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(root, wide(key_path).c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        const std::wstring value = wide(text);
        EXPECT_EQ(RegSetValueExW(key, wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::string read(const std::string& name, size_t capacity = 260)
    {
        std::string out = "<missing>";
        read_registry_value(key_, name, out, capacity);
        return out;
    }

    scoped_variable no_store_{"BRIMDISC_REGISTRY", std::nullopt};
    const std::string key_ = "Software\\Keltavar\\Brimdisc-test-" + std::to_string(GetCurrentProcessId());
    bool machine_writable_ = false;
};

// The disc's 32-bit installer wrote into the machine's 32-bit view; the 64-bit view's value of
// the same name is not the one it wrote.
TEST_F(registry_windows, the_machines_value_is_read_from_its_32_bit_view)
{
    if (!machine_writable_)
        GTEST_SKIP() << "only an administrator can write the machine's key";
    set(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, key_, "data_movie", "from the 64-bit view");
    EXPECT_EQ(read("data_movie"), "<missing>") << "the 64-bit view alone";
    set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key_, "data_movie", "D:\\movies\\");
    EXPECT_EQ(read("data_movie"), "D:\\movies\\");
    set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key_, "option_resolution", "1024");
    int resolution = 0;
    EXPECT_TRUE(read_registry_int(key_, "option_resolution", resolution));
    EXPECT_EQ(resolution, 1024);
}

TEST_F(registry_windows, the_users_value_wins_over_the_machines)
{
    if (!machine_writable_)
        GTEST_SKIP() << "only an administrator can write the machine's key";
    set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key_, "option_colordepth", "16");
    set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key_, "data_lang_none", "D:\\");
    set(HKEY_CURRENT_USER, 0, key_, "option_colordepth", "24");
    EXPECT_EQ(read("option_colordepth"), "24");
    EXPECT_EQ(read("data_lang_none"), "D:\\") << "a value the user has not is the machine's";
}

// A standard user may not write the machine's key; the options go into the user's, as REG_SZ
// text with its terminating NUL, and the machine's values stay as they were.
TEST_F(registry_windows, a_write_goes_into_the_users_key)
{
    if (machine_writable_)
        set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key_, "option_moviesize", "1");
    ASSERT_TRUE(write_registry_value(key_, "option_moviesize", "2"));
    ASSERT_TRUE(write_registry_value(key_, "data_lang_specific", "C:\\Spi\xC3\xA9le\\lang_english\\"));

    DWORD type = 0;
    wchar_t text[64] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, wide(key_).c_str(), L"option_moviesize", RRF_RT_ANY, &type, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, DWORD(2 * sizeof(wchar_t))) << "\"2\" and its NUL";
    EXPECT_EQ(std::wstring(text), L"2");
    EXPECT_EQ(read("option_moviesize"), "2");
    EXPECT_EQ(read("data_lang_specific"), "C:\\Spi\xC3\xA9le\\lang_english\\");
    if (machine_writable_) {
        size = sizeof text;
        ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, wide(key_).c_str(), L"option_moviesize",
                               RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, text, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(text), L"1");
    }
    EXPECT_FALSE(write_registry_value(key_, "data_movie", "broken \xC3")) << "text that is no UTF-8";
    EXPECT_EQ(read("data_movie"), "<missing>");
}

// The value with its terminating NUL must fit the capacity (bytes of UTF-8); one that does not
// counts as missing, as does a value that is no text.
TEST_F(registry_windows, a_value_too_long_or_not_text_counts_as_missing)
{
    const std::string fits(259, 'a');
    set(HKEY_CURRENT_USER, 0, key_, "fits", fits);
    set(HKEY_CURRENT_USER, 0, key_, "too_long", fits + "a");
    // 195 letters, 260 bytes.
    std::string accented = std::string(130, 'a');
    for (int i = 0; i < 65; ++i)
        accented += "\xC3\xA9";
    set(HKEY_CURRENT_USER, 0, key_, "accented", accented);
    EXPECT_EQ(read("fits"), fits);
    EXPECT_EQ(read("too_long"), "<missing>");
    EXPECT_EQ(read("accented"), "<missing>") << "260 bytes and the NUL";
    EXPECT_EQ(read("accented", 261), accented);

    set(HKEY_CURRENT_USER, 0, key_, "number", std::string(199, '7'));
    set(HKEY_CURRENT_USER, 0, key_, "long_number", std::string(200, '7'));
    int number = 5;
    EXPECT_TRUE(read_registry_int(key_, "number", number));
    EXPECT_FALSE(read_registry_int(key_, "long_number", number));

    const DWORD dword = 1024;
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, wide(key_).c_str(), L"option_resolution", REG_DWORD, &dword, sizeof dword),
        ERROR_SUCCESS);
    EXPECT_EQ(read("option_resolution"), "<missing>");
    EXPECT_EQ(read("absent"), "<missing>");
}

// The text store still takes the registry's place where the environment names one.
TEST_F(registry_windows, a_store_named_by_the_environment_is_used_instead)
{
    windows_test::temp_folder dir;
    const std::string store = dir.file("store\\brimdisc.reg");
    scoped_variable named("BRIMDISC_REGISTRY", store);
    ASSERT_TRUE(write_registry_value(key_, "startdir", "C:\\Brimdisc\\"));
    EXPECT_EQ(read("startdir"), "C:\\Brimdisc\\");
    EXPECT_EQ(registry_store_path(), store);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, wide(key_).c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS)
        << "nothing written into the registry";
    std::ifstream in(std::filesystem::path(wide(store)), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("REGEDIT4", 0), 0u) << text;
    EXPECT_NE(text.find("\"startdir\"=\"C:\\\\Brimdisc\\\\\""), std::string::npos) << text;
}

// Writers of a store file in several processes take turns, so none loses another's values, and
// no temporary file is left beside the store.
TEST_F(registry_windows, writers_of_a_store_file_in_several_processes_keep_each_others_values)
{
    windows_test::temp_folder dir;
    scoped_variable named("BRIMDISC_REGISTRY", dir.file("brimdisc.reg"));
    scoped_variable as_writer(writer_variable, "1");
    const std::vector<std::string> writers = {"a", "b", "c", "d"};
    std::vector<int> exit_codes(writers.size(), -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < writers.size(); ++i)
        threads.emplace_back([&, i] {
            tb_run_process(tb_own_executable_path(), {"writer.exe", writer_filter, writers[i]}, exit_codes[i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < writers.size(); ++i) {
        EXPECT_EQ(exit_codes[i], 0) << writers[i];
        for (int n = 0; n < values_per_writer; ++n) {
            const std::string name = writers[i] + "_" + std::to_string(n);
            std::string value;
            EXPECT_TRUE(read_registry_value(brimdisc_registry_key, name, value, 260)) << name;
            EXPECT_EQ(value, name + "_value");
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(wide(dir.path()))))
        left.push_back(windows_test::narrow(entry.path().filename().wstring()));
    EXPECT_EQ(left, (std::vector<std::string>{"brimdisc.reg", "brimdisc.reg.lock"})) << "no temporaries left";
}

TEST_F(registry_windows, the_store_is_named_after_the_users_key)
{
    EXPECT_EQ(registry_store_path(), "HKEY_CURRENT_USER\\Software\\Keltavar\\Brimdisc");
}

} // namespace
