#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

// Moves finished files into place one after another. When a move fails, the files
// already moved get their older versions back, so the folder shows all new files or
// none. failed gets the index of the file that could not be moved.
bool MoveAllIntoPlace(const std::vector<AtomicFile*>& files, std::size_t& failed);

// Makes the folder's entries (new names) durable; error gets the system's number.
bool SyncFolder(const std::string& folder, int& error);

// An advisory lock on a folder, held while it lives; a second run for the folder waits.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Lock(const std::string& folder, int& error);

private:
    std::intptr_t m_handle = -1; // a descriptor on POSIX, a mutex HANDLE on Windows
};

} // namespace platform
