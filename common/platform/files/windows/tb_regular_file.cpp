// SPDX-License-Identifier: GPL-3.0-or-later
// The file is opened through its system handle and checked there: a disk file, no directory,
// and for writing no reparse point (a symbolic link or junction someone put at the name), the
// running user's own and with one name. The descriptor over the handle is the C library's.
#include "platform/files/tb_regular_file.h"

#include "platform/files/tb_fd_io.h"
#include "platform/files/tb_path_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct open_way {
    DWORD access;
    DWORD disposition;
    DWORD flags;
    int descriptor_flags;
};

// Reading follows links as elsewhere; writing opens the link itself, which is then refused.
open_way way_of(tb_regular_file::mode how)
{
    switch (how) {
    case tb_regular_file::mode::read:
        return {GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, _O_RDONLY | _O_BINARY};
    case tb_regular_file::mode::append:
        return {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                _O_RDWR | _O_APPEND | _O_BINARY};
    case tb_regular_file::mode::create_new:
        return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                _O_RDWR | _O_BINARY};
    }
    return {GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, _O_RDONLY | _O_BINARY};
}

std::string system_words(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : L"system error " + std::to_wstring(error);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
        words.pop_back();
    return tb_path_text(std::filesystem::path(words));
}

// The security identifier of the running user and the one its new files are owned by (the
// Administrators group for an elevated program).
bool is_running_user(PSID owner)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    bool ours = false;
    for (TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<char> buffer(size);
        if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size))
            continue;
        PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                     : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        ours = ours || EqualSid(sid, owner);
    }
    CloseHandle(token);
    return ours;
}

bool owned_by_running_user(HANDLE handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const bool ours = owner && is_running_user(owner);
    LocalFree(descriptor);
    return ours;
}

// A directory or a link at the name, seen without opening it (opening a directory as a file is
// refused with the same error as a file that may not be read).
bool names_no_file(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(tb_path_from_text(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

uint64_t size_of(HANDLE handle)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle, &size) ? uint64_t(size.QuadPart) : 0;
}

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

} // namespace

tb_regular_file::tb_regular_file(const std::string& path, mode how, unsigned permissions)
{
    const open_way way = way_of(how);
    // A file that may not be written gets the read-only attribute, the one permission the
    // system keeps of these bits.
    const DWORD attributes = (permissions & 0222) ? way.flags : way.flags | FILE_ATTRIBUTE_READONLY;
    const HANDLE handle =
        CreateFileW(tb_path_from_text(path).c_str(), way.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, way.disposition, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        missing_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        taken_ = how == mode::create_new && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
        not_regular_ = error == ERROR_ACCESS_DENIED && names_no_file(path);
        failure_ = system_words(error);
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
    if (!known || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        not_regular_ = true;
        failure_ = "not a regular file";
        CloseHandle(handle);
        return;
    }
    if (how != mode::read && (info.nNumberOfLinks != 1 || !owned_by_running_user(handle))) {
        failure_ = "not a file of the user's own";
        CloseHandle(handle);
        return;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), way.descriptor_flags);
    if (fd < 0) {
        failure_ = "no descriptor";
        CloseHandle(handle);
        return;
    }
    fd_ = fd;
    size_ = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    permissions_ = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

tb_regular_file::~tb_regular_file()
{
    tb_fd_io::close(fd_);
}

uint64_t tb_regular_file::current_size() const
{
    return fd_ < 0 ? 0 : size_of(handle_of(fd_));
}

bool tb_regular_file::read_at(uint64_t offset, size_t count, std::string& out) const
{
    out.clear();
    if (fd_ < 0)
        return false;
    out.resize(count);
    const HANDLE handle = handle_of(fd_);
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        at.Offset = DWORD(offset + done);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        DWORD got = 0;
        const DWORD part = DWORD(std::min<size_t>(count - done, 1u << 30));
        if (!ReadFile(handle, out.data() + done, part, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            out.clear();
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    out.resize(done);
    return true;
}

bool tb_regular_file::replace(const std::string& bytes)
{
    if (fd_ < 0)
        return false;
    const HANDLE handle = handle_of(fd_);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
        return false;
    return write(bytes);
}
