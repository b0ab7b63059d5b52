// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry.h"

#include "platform/system/tb_registry_store.h"
#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <cstdlib>

namespace {

// A store file named by the environment takes the registry's place, for tests and trials.
std::string store_file()
{
    const char* path = std::getenv("BRIMDISC_REGISTRY");
    return path && path[0] != '\0' ? path : "";
}

std::wstring wide_key(const std::string& key_path)
{
    std::string key = key_path;
    for (char& c : key)
        c = c == '/' ? '\\' : c;
    return tb_wide(key);
}

// Empty text is a value too (the default one, or an empty string).
bool to_wide(const std::string& text, std::wstring& out)
{
    out = tb_wide(text);
    return !out.empty() || text.empty();
}

// The string value of an open key, up to its first NUL; false for a missing value and one that
// is no string.
bool query_text(HKEY key, const std::wstring& name, std::wstring& out)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return false;
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = size;
        const LONG status =
            RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got);
        if (status == ERROR_MORE_DATA)
            continue; // written meanwhile
        if (status != ERROR_SUCCESS)
            return false;
        text.resize(got / sizeof(wchar_t));
        out = text.substr(0, text.find(L'\0'));
        return true;
    }
    return false;
}

// Opened for reading only: a standard user may not open the machine's key for more.
bool read_from(HKEY root, REGSAM view, const std::wstring& key_path, const std::wstring& name, std::string& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, key_path.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return false;
    std::wstring text;
    const bool found = query_text(key, name, text);
    RegCloseKey(key);
    if (found)
        out = tb_narrow(text);
    return found;
}

} // namespace

std::string registry_store_path()
{
    const std::string file = store_file();
    return file.empty() ? "HKEY_CURRENT_USER\\" + std::string(brimdisc_registry_key) : file;
}

// The user's own key first, where the options are written; then the machine's, where the
// installer wrote: a 32-bit installer on a 64-bit system writes into the 32-bit view.
bool read_registry_value(const std::string& key_path, const std::string& value_name, std::string& out, size_t capacity)
{
    const std::string file = store_file();
    if (!file.empty())
        return tb_store_read_value(file, key_path, value_name, out, capacity);
    const std::wstring key = wide_key(key_path);
    std::wstring name;
    if (key.empty() || !to_wide(value_name, name))
        return false;
    std::string value;
    if (!read_from(HKEY_CURRENT_USER, 0, key, name, value) &&
        !read_from(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key, name, value))
        return false;
    if (value.size() >= capacity)
        return false;
    out = value;
    return true;
}

// Into the user's own key: the machine's may be written only by an administrator.
bool write_registry_value(const std::string& key_path, const std::string& value_name, const std::string& value)
{
    const std::string file = store_file();
    if (!file.empty())
        return tb_store_write_value(file, key_path, value_name, value);
    const std::wstring key_name = wide_key(key_path);
    std::wstring name, text;
    if (key_name.empty() || !to_wide(value_name, name) || !to_wide(value, text))
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The text with its terminating NUL, as the readers expect.
    const DWORD bytes = DWORD((text.size() + 1) * sizeof(wchar_t));
    const bool ok = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}
