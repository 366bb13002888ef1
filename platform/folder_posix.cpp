// Folder flush and folder lock on POSIX systems.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/commit.h"
#include "platform/fs_internal.h"

namespace platform {

bool SyncFolder(const std::string& folder, int& error)
{
    if ((error = InjectedFault(FileStep::Fsync, folder)) != 0) return false;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a folder
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

FolderLock::~FolderLock()
{
    // Closing the descriptor also gives up the flock, so no separate unlock is needed.
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

bool FolderLock::TryLock(const std::string& folder, bool& busy, int& error)
{
    busy = false;
    // The descriptor stays open after a busy result, so Wait and a later TryLock work on the same
    // one.
    if (m_handle < 0) {
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return false;
        }
        m_handle = fd;
    }
    while (::flock(static_cast<int>(m_handle), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Another holder is not an error: busy is true and error 0. Any other failure leaves busy
        // false and puts errno in error.
        busy = errno == EWOULDBLOCK;
        error = busy ? 0 : errno;
        return false;
    }
    m_held = true;
    return true;
}

// Here the lock is already held on return. A TryLock after it still succeeds, because flock grants
// a lock again to the descriptor that has it.
bool FolderLock::Wait(const std::function<bool()>& cancelled, int& error)
{
    if (m_handle < 0) {
        error = EBADF;
        return false;
    }
    // Polled, so the wait ends as soon as its run is given up.
    for (;;) {
        if (::flock(static_cast<int>(m_handle), LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            return false;
        }
        // Asked only after a failed try, so a free lock is taken even when the run was already
        // given up.
        if (cancelled && cancelled()) {
            error = ECANCELED;
            return false;
        }
        ::usleep(50 * 1000);
    }
}

} // namespace platform
