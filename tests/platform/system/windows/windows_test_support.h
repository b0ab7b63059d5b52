// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Windows-only tests of the system modules share: a variable set for one scope, and the
// test program itself started again as a child that reports what it received.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace windows_test {

// The child's instructions: the file it writes its arguments into and the code it exits with.
inline constexpr const char* child_report_variable = "BRIMDISC_TEST_CHILD_REPORT";
inline constexpr const char* child_exit_variable = "BRIMDISC_TEST_CHILD_EXIT";
// The filter that runs only the child's test, as the first argument after the program's name.
inline constexpr const char* child_filter = "--gtest_filter=windows_child.reports_and_exits";

// Sets (or removes, with std::nullopt) a variable of the C runtime and the process, for one scope.
class scoped_variable {
public:
    scoped_variable(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~scoped_variable() { set(old_); }
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    void set(const std::optional<std::string>& value) { _putenv_s(name_.c_str(), value ? value->c_str() : ""); }

    std::string name_;
    std::optional<std::string> old_;
};

inline std::wstring wide(const std::string& text)
{
    std::wstring out(text.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), int(out.size()));
    out.resize(length > 0 ? size_t(length - 1) : 0);
    return out;
}

inline std::string narrow(const std::wstring& text)
{
    std::string out(text.size() * 3 + 1, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), int(out.size()), nullptr, nullptr);
    out.resize(length > 0 ? size_t(length - 1) : 0);
    return out;
}

// A folder of its own under the user's temporary folder, removed with what is in it.
class temp_folder {
public:
    temp_folder()
    {
        wchar_t base[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, base);
        path_ = narrow(base) + "brimdisc-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64()) + "-" + std::to_string(counter()++);
        CreateDirectoryW(wide(path_).c_str(), nullptr);
    }
    ~temp_folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(wide(path_)), ignored);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

private:
    static int& counter()
    {
        static int value = 0;
        return value;
    }
    std::string path_;
};

} // namespace windows_test
