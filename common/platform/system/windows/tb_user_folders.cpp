// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_user_folders.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace {

// The known folder's path, whether it exists yet or not; "" when the system has none.
std::string known_folder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        result = tb_narrow(path);
    CoTaskMemFree(path);
    while (result.size() > 3 && (result.back() == '\\' || result.back() == '/'))
        result.pop_back();
    return result;
}

// Makes every missing folder of path; true when path is a folder in the end. The folders below
// the user's application data inherit its access, which is the user's alone.
bool make_folders(const std::string& path)
{
    const std::wstring wide = tb_wide(path);
    if (wide.empty())
        return false;
    for (size_t at = wide.find_first_of(L"\\/", 3); at != std::wstring::npos; at = wide.find_first_of(L"\\/", at + 1))
        CreateDirectoryW(wide.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(wide.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// base\below, made.
bool make_program_folder(const std::string& base, const char* below, std::string& path)
{
    if (base.empty())
        return false;
    path = base + "\\" + below;
    return make_folders(path);
}

} // namespace

std::string tb_home_folder()
{
    return known_folder(FOLDERID_Profile);
}

std::string tb_config_home()
{
    return known_folder(FOLDERID_RoamingAppData);
}

std::string tb_cache_home()
{
    return known_folder(FOLDERID_LocalAppData);
}

std::string tb_runtime_folder()
{
    return "";
}

std::string tb_pictures_folder()
{
    return known_folder(FOLDERID_Pictures);
}

bool tb_make_state_folder(std::string& path)
{
    return make_program_folder(known_folder(FOLDERID_LocalAppData), "Brimdisc", path);
}

bool tb_make_cache_folder(std::string& path)
{
    return make_program_folder(known_folder(FOLDERID_LocalAppData), "Brimdisc\\Cache", path);
}

bool tb_make_data_folder(std::string& path)
{
    return make_program_folder(known_folder(FOLDERID_LocalAppData), "Brimdisc\\Data", path);
}
