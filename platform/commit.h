#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

// Moves finished files into place one after another, signals held. Each older file is
// kept under a second name first (a link, or where links are refused the older file
// itself, renamed aside at its turn); when a move fails, the files already moved get
// their older versions back, so the folder shows all new files or none, and no older
// file is ever deleted. failed gets the index of the file that could not be moved.
bool MoveAllIntoPlace(const std::vector<AtomicFile*>& files, std::size_t& failed);

// Makes the folder's entries (new names) durable; error gets the system's number.
bool SyncFolder(const std::string& folder, int& error);

// An advisory lock on a folder, held while it lives, so two runs into one folder take turns.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Takes the lock if no other run holds it; busy tells that one does (error 0).
    bool TryLock(const std::string& folder, bool& busy, int& error);
    // After a busy TryLock: waits until the lock is free, or until cancelled() says to stop
    // (false, error ECANCELED). A Windows lock belongs to the thread that takes it, so the
    // wait (maybe on a worker) only sees it free; TryLock again on the thread that keeps it.
    bool Wait(const std::function<bool()>& cancelled, int& error);

private:
    std::intptr_t m_handle = -1; // a descriptor on POSIX, a mutex HANDLE on Windows
    bool m_held = false;
};

} // namespace platform
