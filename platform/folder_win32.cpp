// Folder flush and folder lock on Windows.
#include <cerrno>
#include <windows.h>

#include "platform/commit.h"
#include "platform/fs_internal.h"
#include "platform/wide_win32.h"

namespace platform {

// Windows has no flush of a folder's entries: each move is made with MOVEFILE_WRITE_THROUGH,
// so only a test's fault fails here.
bool SyncFolder(const std::string& folder, int& error) { return (error = InjectedFault(FileStep::Fsync, folder)) == 0; }

FolderLock::~FolderLock()
{
    if (m_handle == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
    if (m_held) ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

// A named mutex per folder, named by the folder's volume and file index, so every spelling
// of one folder shares it; the system releases it when a holder dies.
bool FolderLock::TryLock(const std::string& folder, bool& busy, int& error)
{
    busy = false;
    if (m_handle == -1) {
        const std::wstring wide = Widen(folder.empty() ? "." : folder);
        const HANDLE dir = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = dir != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(dir, &info);
        if (dir != INVALID_HANDLE_VALUE) ::CloseHandle(dir);
        if (!known) {
            error = ENOENT;
            return false;
        }
        wchar_t name[80];
        std::swprintf(name, 80, L"Local\\vardune-folder-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                      info.nFileIndexHigh, info.nFileIndexLow);
        const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
        if (!mutex) {
            error = EIO;
            return false;
        }
        m_handle = reinterpret_cast<std::intptr_t>(mutex);
    }
    const DWORD waited = ::WaitForSingleObject(reinterpret_cast<HANDLE>(m_handle), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        m_held = true;
        return true;
    }
    busy = waited == WAIT_TIMEOUT;
    error = busy ? 0 : EIO;
    return false;
}

bool FolderLock::Wait(const std::function<bool()>& cancelled, int& error)
{
    if (m_handle == -1) {
        error = EBADF;
        return false;
    }
    for (;;) {
        const DWORD waited = ::WaitForSingleObject(reinterpret_cast<HANDLE>(m_handle), 50);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            ::ReleaseMutex(reinterpret_cast<HANDLE>(m_handle)); // free: TryLock takes it
            return true;
        }
        if (waited != WAIT_TIMEOUT) {
            error = EIO;
            return false;
        }
        if (cancelled && cancelled()) {
            error = ECANCELED;
            return false;
        }
    }
}

} // namespace platform
