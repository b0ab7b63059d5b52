// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_process.h"

#include "core/tb_name_fold.h"
#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <direct.h>

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

bool is_absolute(const std::string& path)
{
    return (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) ||
           (path.size() >= 3 && path[1] == ':' && is_separator(path[2]));
}

std::string with_backslashes(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

bool is_regular_file(const std::string& path)
{
    const std::wstring wide = tb_wide(path);
    const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ends_with_exe(const std::string& name)
{
    return name.size() >= 4 && tb_same_folded(std::string_view(name).substr(name.size() - 4), ".exe");
}

// The child may start in another directory, so the program's path must not depend on ours.
std::string absolute(const std::string& path)
{
    const std::wstring wide = tb_wide(path);
    if (wide.empty())
        return path;
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFullPathNameW(wide.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return path;
        if (length < buffer.size())
            return tb_narrow(buffer.substr(0, length));
        buffer.resize(length);
    }
    return path;
}

// The program's own name is read up to the next quote or blank, without escapes: it cannot hold
// a quote at all.
bool command_line(const std::vector<std::wstring>& args, std::wstring& out)
{
    if (args[0].empty() || args[0].find(L'"') != std::wstring::npos)
        return false;
    out = args[0].find_first_of(L" \t") == std::wstring::npos ? args[0] : L"\"" + args[0] + L"\"";
    for (size_t i = 1; i < args.size(); ++i)
        out += L" " + tb_quoted_argument(args[i]);
    return true;
}

bool wide_all(const std::vector<std::string>& args, std::vector<std::wstring>& out)
{
    for (const std::string& arg : args) {
        out.push_back(tb_wide(arg));
        if (out.back().empty() && !arg.empty())
            return false;
    }
    return true;
}

// Only programs start: a batch file named as the program would run through the command
// interpreter, which reads its arguments as commands.
HANDLE spawn(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir)
{
    const std::string path = absolute(tb_find_program(program, working_dir));
    std::vector<std::wstring> wide_args;
    if (path.empty() || !tb_runs_here(path) ||
        !wide_all(args.empty() ? std::vector<std::string>{path} : args, wide_args))
        return nullptr;
    std::wstring line;
    if (!command_line(wide_args, line))
        return nullptr;
    const std::wstring wide_path = tb_wide(path);
    const std::wstring directory = tb_wide(with_backslashes(working_dir));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(wide_path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Each name in its directory: as written, then (for "x.exe") without the suffix.
std::string find_in(const std::string& directory, const std::string& name)
{
    std::string path =
        directory.empty() || is_absolute(name) ? name : directory + (is_separator(directory.back()) ? "" : "\\") + name;
    path = with_backslashes(path);
    if (is_regular_file(path))
        return path;
    if (ends_with_exe(path) && is_regular_file(path.substr(0, path.size() - 4)))
        return path.substr(0, path.size() - 4);
    return {};
}

} // namespace

// One argument as the C runtime's command-line parser reads it back: quoted when it holds
// blanks or quotes (or is empty), quotes escaped, and backslashes doubled where they come before
// a quote, the closing one included.
std::wstring tb_quoted_argument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string tb_find_program(const std::string& name, const std::string& working_dir)
{
    return name.empty() ? std::string() : find_in(working_dir, name);
}

// A Windows program begins with "MZ"; whatever else has the name (a batch file, a script, a
// document) is no program of its own.
bool tb_runs_here(const std::string& path)
{
    const std::wstring wide = tb_wide(path);
    if (wide.empty() || !is_regular_file(path))
        return false;
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char magic[2] = {};
    DWORD got = 0;
    const bool read = ReadFile(file, magic, sizeof magic, &got, nullptr);
    CloseHandle(file);
    return read && got == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

// Along %PATH%, each directory tried with the name as written and with ".exe" added.
std::string tb_find_program_in_path(const std::string& name)
{
    if (name.empty())
        return {};
    const std::vector<std::string> names =
        ends_with_exe(name) ? std::vector<std::string>{name} : std::vector<std::string>{name, name + ".exe"};
    if (std::any_of(name.begin(), name.end(), is_separator) || is_absolute(name)) {
        for (const std::string& candidate : names)
            if (is_regular_file(candidate))
                return candidate;
        return {};
    }
    const wchar_t* search = _wgetenv(L"PATH");
    const std::string list = search ? tb_narrow(search) : std::string();
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string dir = list.substr(start, end - start);
        for (const std::string& candidate : names) {
            const std::string path = dir.empty() ? "" : dir + (is_separator(dir.back()) ? "" : "\\") + candidate;
            if (!path.empty() && is_regular_file(path))
                return path;
        }
        start = end + 1;
    }
    return {};
}

std::string tb_own_executable_path()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return tb_narrow(buffer.substr(0, length));
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

std::string tb_find_companion_program(const std::string& name)
{
    std::string bare = with_backslashes(name);
    if (ends_with_exe(bare))
        bare.resize(bare.size() - 4);
    const bool plain = bare.find('\\') == std::string::npos;
    // Installed, "launcher.exe" is "brimdisc-launcher.exe", as elsewhere.
    std::vector<std::string> names;
    if (plain && !bare.empty() && bare.rfind("brimdisc", 0) != 0)
        names.push_back("brimdisc-" + bare + ".exe");
    names.push_back(name);

    const std::string own = tb_own_executable_path();
    const size_t slash = own.find_last_of("\\/");
    for (const std::string& candidate : names) {
        const std::string beside =
            slash == std::string::npos ? "" : tb_find_program(candidate, own.substr(0, slash + 1));
        if (!beside.empty())
            return beside;
    }
    for (const std::string& candidate : names) {
        const std::string on_path = plain ? tb_find_program_in_path(candidate) : std::string();
        if (!on_path.empty())
            return absolute(on_path);
    }
    const std::string here = tb_find_program(name);
    return here.empty() ? here : absolute(here);
}

bool tb_start_process(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir)
{
    const HANDLE process = spawn(program, args, working_dir);
    if (!process)
        return false;
    CloseHandle(process);
    return true;
}

bool tb_run_process(const std::string& program, const std::vector<std::string>& args, int& exit_code,
                    const std::string& working_dir)
{
    const HANDLE process = spawn(program, args, working_dir);
    if (!process)
        return false;
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (ended)
        exit_code = int(code);
    return ended;
}

// The C library's change of directory also records the drive's current directory, which
// programs started from here inherit.
bool tb_set_current_directory(const std::string& path)
{
    const std::wstring wide = tb_wide(with_backslashes(path));
    return !wide.empty() && _wchdir(wide.c_str()) == 0;
}
