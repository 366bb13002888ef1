// Folder flush and folder lock on POSIX systems.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/commit.h"

namespace platform {

bool SyncFolder(const std::string& folder, int& error)
{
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
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

bool FolderLock::Lock(const std::string& folder, int& error)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

} // namespace platform
