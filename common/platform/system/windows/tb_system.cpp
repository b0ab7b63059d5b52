// SPDX-License-Identifier: GPL-3.0-or-later
// Here the version is the system's own, and a restart is asked of the system under its shutdown
// privilege.
#include "platform/system/tb_system.h"

#include "platform/system/tb_system_os.h"
#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
#include <string>

namespace {

#define TB_TEXT_OF(x) #x
#define TB_DLL(name, major) name "-" TB_TEXT_OF(major) ".dll"

const wchar_t* const shutdown_privilege = L"SeShutdownPrivilege";

} // namespace

namespace tb_system_os {

// The system's own version. The version call answers as the program's manifest allows, so the
// kernel's answer is asked for first.
bool own_version(tb_os_version& info)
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

// The shutdown privilege of the process's own token, enabled or disabled: without it no restart
// is asked for. Adjusting succeeds even when the token lacks the privilege, so that case is told
// by the last error.
bool allow_restart(bool enabled)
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

// The reboot is not forced: programs that hold unsaved work may refuse it.
tb_restart_result restart_without_command()
{
    return ExitWindowsEx(EWX_REBOOT,
                         SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION | SHTDN_REASON_FLAG_PLANNED)
               ? tb_restart_result::requested
               : tb_restart_result::failed;
}

bool load_library(const std::string& name, std::string& reason)
{
    if (LoadLibraryW(tb_wide(name).c_str()))
        return true;
    reason = "error " + std::to_string(GetLastError());
    return false;
}

} // namespace tb_system_os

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
