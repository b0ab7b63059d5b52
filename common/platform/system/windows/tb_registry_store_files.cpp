// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry_store_files.h"

#include "platform/system/windows/tb_wide_text.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>

namespace {

// How long a writer waits for another one to finish, and how often it looks; a reader that has
// the store open may hold up the rename as long.
const int lock_wait_ms = 10000;
const int poll_ms = 5;

std::wstring parent_of(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool is_folder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool make_folders(const std::wstring& path)
{
    if (path.empty() || is_folder(path))
        return !path.empty();
    const std::wstring parent = parent_of(path);
    if (parent != path && parent != L"." && !make_folders(parent))
        return false;
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring temporary_prefix(const std::wstring& path)
{
    return path + L".tmp-";
}

// <store>.tmp-PID-N, a temporary's name after its writer.
std::wstring temporary_name(const std::wstring& path, int attempt)
{
    return temporary_prefix(path) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
}

bool write_all(HANDLE file, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const DWORD chunk = DWORD(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// The new text under a fresh temporary's name beside the store, on the disk.
bool write_temporary(const std::wstring& path, const std::string& text, std::wstring& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporary_name(path, attempt);
        const HANDLE file =
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        bool ok = write_all(file, text) && FlushFileBuffers(file);
        ok = CloseHandle(file) && ok;
        if (!ok)
            DeleteFileW(temporary.c_str());
        return ok;
    }
    return false;
}

// A reader that has the store open without allowing its deletion holds the rename up; it is
// tried again until such a reader is done.
bool rename_over(const std::wstring& from, const std::wstring& to)
{
    for (int waited_ms = 0;; waited_ms += poll_ms) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || waited_ms >= lock_wait_ms)
            return false;
        Sleep(poll_ms);
    }
}

// The writer's process id when name is one of our temporaries of the store (<store>.tmp-PID-N).
bool temporary_writer(const std::wstring& name, const std::wstring& prefix, DWORD& pid)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const wchar_t* digits = name.c_str() + prefix.size();
    wchar_t* end = nullptr;
    const unsigned long number = *digits >= L'0' && *digits <= L'9' ? std::wcstoul(digits, &end, 10) : 0;
    if (number == 0 || number > UINT_MAX || *end != L'-' || end[1] == L'\0')
        return false;
    for (const wchar_t* c = end + 1; *c; ++c)
        if (*c < L'0' || *c > L'9')
            return false;
    pid = DWORD(number);
    return true;
}

bool is_running(DWORD pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// Temporaries left by writers that were killed before their rename. Runs under the writers' lock,
// so no writer of ours is between its create and its rename; a living writer is still spared.
void remove_stale_temporaries(const std::wstring& path)
{
    const std::wstring directory = parent_of(path);
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring prefix = temporary_prefix(slash == std::wstring::npos ? path : path.substr(slash + 1));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path + L".tmp-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        DWORD pid = 0;
        if (temporary_writer(found.cFileName, prefix, pid) && !is_running(pid))
            DeleteFileW((directory + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Writers take turns on an exclusive lock of <store>.lock, held from the read of the store to the
// rename of its new text. A reader takes it only to clear what killed writers left, when the lock
// is there and free at once; it never creates it.
class writer_lock {
public:
    writer_lock(const std::wstring& path, bool writer)
    {
        file_ = CreateFileW((path + L".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            writer ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const int wait_ms = writer ? lock_wait_ms : 0;
        for (int waited_ms = 0; file_ != INVALID_HANDLE_VALUE && !try_lock(); waited_ms += poll_ms) {
            if (waited_ms >= wait_ms)
                release();
            else
                Sleep(poll_ms);
        }
    }
    ~writer_lock() { release(); }
    writer_lock(const writer_lock&) = delete;
    writer_lock& operator=(const writer_lock&) = delete;

    bool held() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    bool try_lock()
    {
        OVERLAPPED start{};
        return LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start);
    }
    // Closing the handle drops the lock.
    void release()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }

    HANDLE file_ = INVALID_HANDLE_VALUE;
};

} // namespace

namespace tb_registry_store_files {

// Links are not followed here: making one needs a privilege a standard user lacks, so none is
// planted by another user, and the store's own name is the file replaced.
bool file_to_replace(const std::string& store, std::string& out)
{
    out = store;
    return true;
}

bool make_parent_folders(const std::string& file)
{
    const std::wstring wide = tb_wide(file);
    return !wide.empty() && make_folders(parent_of(wide));
}

bool as_only_writer(const std::string& file, const std::function<bool()>& work)
{
    const std::wstring wide = tb_wide(file);
    if (wide.empty())
        return false;
    writer_lock lock(wide, true);
    if (!lock.held())
        return false;
    remove_stale_temporaries(wide);
    return work();
}

void clear_after_dead_writers(const std::string& store)
{
    const std::wstring wide = tb_wide(store);
    if (wide.empty())
        return;
    writer_lock lock(wide, false);
    if (lock.held())
        remove_stale_temporaries(wide);
}

// The file's access control comes from its folder, as for every new file there; the old file's
// permission bits have no meaning here.
bool replace_file(const std::string& file, const std::string& text, const unsigned* /*permissions*/)
{
    const std::wstring wide = tb_wide(file);
    std::wstring temporary;
    if (wide.empty() || !write_temporary(wide, text, temporary))
        return false;
    if (!rename_over(temporary, wide)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace tb_registry_store_files
