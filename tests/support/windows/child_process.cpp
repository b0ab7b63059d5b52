// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child_process.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
// Starts a child process through the Win32 API and follows it to its end. The constructor gathers
// the output handles, program path, command line and environment, and sets handle_ and pid_ only
// when CreateProcessW succeeds. running() is the one place that fetches the exit code: it fills
// status_ and reaped_ once, and signal() and wait() go through it. The process handle stays open
// until the destructor, which first ends a child that was not reaped.
#define NOMINMAX 1
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <vector>

namespace {

// The search for "=" starts at the second character: "A=b" gives "A", and "=C:=C:\\" gives "=C:".
// An entry without "=" comes back whole.
std::wstring variable_name(const std::wstring& entry)
{
    // A leading "=" belongs to the name (the system's per-drive folders, "=C:=C:\\...").
    return entry.substr(0, entry.find(L'=', 1));
}

// Windows' variable names ignore case.
bool same_name(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The environment block CreateProcessW takes: "NAME=value" entries, each ended by a zero, and a
// zero after the last.
std::wstring child_environment(const child_options& options)
{
    // Names to drop from the inherited entries. Those being set are among them, so that no
    // variable appears twice.
    std::vector<std::wstring> changed;
    for (const std::string& u : options.unset_env)
        changed.push_back(tb_wide(u));
    for (const std::string& s : options.set_env)
        changed.push_back(variable_name(tb_wide(s)));
    std::wstring block;
    wchar_t* inherited = GetEnvironmentStringsW();
    // Each step passes one entry and its zero; the empty entry at the end stops the loop.
    for (const wchar_t* e = inherited; e && *e; e += wcslen(e) + 1) {
        std::wstring name = variable_name(e);
        bool overridden = false;
        for (const std::wstring& c : changed)
            overridden = overridden || same_name(c, name);
        if (!overridden)
            block.append(e).push_back(L'\0');
    }
    if (inherited)
        FreeEnvironmentStringsW(inherited);
    // Added whatever unset_env says, so a name in both lists ends up set.
    for (const std::string& s : options.set_env)
        block.append(tb_wide(s)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// Windows hands a program one string, so the arguments are quoted one by one and joined with
// blanks. The program's path is not added here: the first of args is what the child sees as its
// own name.
std::wstring command_line(const std::vector<std::string>& args)
{
    std::wstring line;
    for (const std::string& a : args) {
        if (!line.empty())
            line.push_back(L' ');
        line += tb_quoted_argument(tb_wide(a));
    }
    return line;
}

// A name without a folder is looked for as CreateProcessW's own search would, with ".exe" added
// where it has no extension; a path gets ".exe" where only that exists, so that the tests name the
// build's programs as on Linux.
std::wstring program_path(const std::string& program)
{
    std::wstring name = tb_wide(program);
    if (name.find_first_of(L"/\\") != std::wstring::npos) {
        std::error_code error;
        const std::filesystem::path path(name);
        // "build/tool" becomes "build/tool.exe" only if the first is missing and the second is
        // there. The error argument keeps exists from throwing.
        if (!path.has_extension() && !std::filesystem::exists(path, error) &&
            std::filesystem::exists(path.wstring() + L".exe", error))
            return path.wstring() + L".exe";
        return name;
    }
    wchar_t found[MAX_PATH];
    DWORD size = SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, found, nullptr);
    // With a buffer too small, SearchPathW returns the size it needs and not a length, so MAX_PATH
    // or more counts as not found. The plain name is then left for CreateProcessW to fail on.
    return size > 0 && size < MAX_PATH ? std::wstring(found, size) : name;
}

// An output file the child inherits, written at its end.
HANDLE inheritable_output(const std::string& path)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    std::wstring name =
        path == null_device() ? std::wstring(L"NUL") : std::filesystem::absolute(tb_wide(path)).wstring();
    // Append access without general write access puts every write at the file's current end, so
    // separate handles on one file don't overwrite each other. OPEN_ALWAYS keeps what the file
    // already holds.
    return CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

child_process::child_process(const std::string& program, const std::vector<std::string>& args,
                             const child_options& options)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    HANDLE output = INVALID_HANDLE_VALUE;
    HANDLE error = INVALID_HANDLE_VALUE;
    if (!options.output_file.empty() || !options.error_file.empty()) {
        output = options.output_file.empty() ? INVALID_HANDLE_VALUE : inheritable_output(options.output_file);
        error = options.error_file.empty() ? INVALID_HANDLE_VALUE : inheritable_output(options.error_file);
        // This flag replaces all three standard streams at once, so a stream without a file has to
        // be given the parent's handle.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output != INVALID_HANDLE_VALUE ? output : GetStdHandle(STD_OUTPUT_HANDLE);
        // Without an error file, errors go to the output file if one was named, and otherwise
        // where the parent's go.
        startup.hStdError = error != INVALID_HANDLE_VALUE  ? error
                            : !options.output_file.empty() ? output
                                                           : GetStdHandle(STD_ERROR_HANDLE);
    }
    std::wstring application = program_path(program);
    std::wstring line = command_line(args);
    std::wstring environment = child_environment(options);
    std::wstring folder = options.working_dir.empty() ? std::wstring() : tb_wide(options.working_dir);
    PROCESS_INFORMATION process{};
    // The command line must be a writable buffer, as CreateProcessW may change it. Handle
    // inheritance has to be on for the output files to reach the child, and the flag says that the
    // environment is in wide characters.
    if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        CloseHandle(process.hThread);
        handle_ = process.hProcess;
        pid_ = pid_t(process.dwProcessId);
    }
    // The child has its own inherited copies, so the parent's are closed whether or not the start
    // succeeded.
    for (HANDLE h : {output, error})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
}

child_process::~child_process()
{
    if (!handle_)
        return;
    if (!reaped_) {
        // TerminateProcess only asks for the end, so the wait makes sure that the child is gone
        // before the destructor returns. 137 is the code signal(9) would give.
        TerminateProcess(handle_, 137);
        WaitForSingleObject(handle_, INFINITE);
    }
    CloseHandle(handle_);
}

bool child_process::running()
{
    if (!started() || reaped_)
        return false;
    // A timeout of 0 only looks. The exit code is read after the process has ended, because before
    // that the call yields a placeholder.
    if (WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(handle_, &code);
        status_ = int(code);
        reaped_ = true;
    }
    return !reaped_;
}

bool child_process::signal(int number)
{
    // Every number ends the process; it only shows in the exit code, 143 for 15. running() comes
    // first, so a child that has already ended keeps its own code and the result is false.
    return running() && TerminateProcess(handle_, UINT(128 + number));
}

bool child_process::wait(int timeout_ms, int& exit_code)
{
    if (!started())
        return false;
    // A timeout of -1 becomes INFINITE in the cast and waits without limit. On a timeout exit_code
    // is left as it was.
    if (!reaped_ && WaitForSingleObject(handle_, DWORD(timeout_ms)) != WAIT_OBJECT_0)
        return false;
    // Called for its effect: it stores the exit code that the next line reads.
    running();
    exit_code = status_;
    return reaped_;
}

const char* null_device()
{
    return "NUL";
}
