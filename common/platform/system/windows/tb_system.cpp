// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_system.h"

#include "platform/system/tb_process.h"
#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
#include <sstream>

namespace {

#define TB_TEXT_OF(x) #x
#define TB_DLL(name, major) name "-" TB_TEXT_OF(major) ".dll"

const wchar_t* const shutdown_privilege = L"SeShutdownPrivilege";

// Blank-separated words, without empty ones.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        result.push_back(word);
    return result;
}

// The system's own version. The version call answers as the program's manifest allows, so the
// kernel's answer is asked for first.
bool system_version(tb_os_version& info)
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    using get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto kernel_version =
        ntdll ? reinterpret_cast<get_version>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    if (!(kernel_version && kernel_version(&version) == 0)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExW(&version))
            return false;
#pragma GCC diagnostic pop
    }
    info.nt_platform = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    info.major = version.dwMajorVersion;
    info.minor = version.dwMinorVersion;
    info.build = version.dwBuildNumber;
    return true;
}

// The shutdown privilege of the process's own token, enabled or disabled. Adjusting succeeds
// even when the token lacks the privilege, so that case is told by the last error.
bool set_shutdown_privilege(bool enabled)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = enabled ? SE_PRIVILEGE_ENABLED : 0;
    bool ok = LookupPrivilegeValueW(nullptr, shutdown_privilege, &privileges.Privileges[0].Luid) &&
              AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
              GetLastError() != ERROR_NOT_ALL_ASSIGNED;
    CloseHandle(token);
    return ok;
}

// BRIMDISC_REBOOT_COMMAND, split on blanks and run in place of the reboot, so that tests and
// trials never restart the machine; false when it is not set.
bool configured_command(tb_restart_result& result)
{
    const char* configured = std::getenv("BRIMDISC_REBOOT_COMMAND");
    std::vector<std::string> command = words(configured ? configured : "");
    if (command.empty())
        return false;
    const std::string program = tb_find_program_in_path(command[0]);
    int exit_code = -1;
    if (program.empty() || !tb_run_process(program, command, exit_code)) {
        std::fprintf(stderr, "BRIMDISC_REBOOT_COMMAND: cannot run \"%s\"\n", command[0].c_str());
        result = tb_restart_result::failed;
    } else {
        result = exit_code == 0 ? tb_restart_result::requested : tb_restart_result::failed;
    }
    return true;
}

} // namespace

bool tb_get_os_version(tb_os_version& info)
{
    const char* given = std::getenv("BRIMDISC_WINDOWS_VERSION");
    if (!given)
        return system_version(info);
    if (tb_parse_os_version(given, info))
        return true;
    std::fprintf(stderr,
                 "BRIMDISC_WINDOWS_VERSION=\"%s\" is not \"platform major.minor.build\" (for example "
                 "\"win32 4.10.2222\" or \"nt 4.0.1381\"); the version is unknown\n",
                 given);
    return false;
}

// Without the privilege no restart is asked for. The reboot is not forced: programs that hold
// unsaved work may refuse it.
tb_restart_result tb_request_restart()
{
    if (!set_shutdown_privilege(true))
        return tb_restart_result::failed;
    tb_restart_result result = tb_restart_result::failed;
    if (!configured_command(result))
        result = ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                               SHTDN_REASON_FLAG_PLANNED)
                     ? tb_restart_result::requested
                     : tb_restart_result::failed;
    set_shutdown_privilege(false);
    return result;
}

std::vector<std::string> tb_multimedia_runtime_libraries()
{
    return {
        "SDL2.dll",
        TB_DLL("avformat", LIBAVFORMAT_VERSION_MAJOR),
        TB_DLL("avcodec", LIBAVCODEC_VERSION_MAJOR),
        TB_DLL("avutil", LIBAVUTIL_VERSION_MAJOR),
        TB_DLL("swscale", LIBSWSCALE_VERSION_MAJOR),
        TB_DLL("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    };
}

int tb_setup_multimedia_runtime()
{
    int result = 0;
    for (const std::string& name : tb_multimedia_runtime_libraries()) {
        // Loaded libraries stay until the process ends, as elsewhere.
        if (!LoadLibraryW(tb_wide(name).c_str())) {
            std::fprintf(stderr, "%s cannot be loaded: error %lu\n", name.c_str(), GetLastError());
            result = -1;
        }
    }
    return result;
}
