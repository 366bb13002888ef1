#include "commit.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/cleanup.h"

namespace platform {
namespace {

// A second link to the file the move will replace; empty when there is none to keep.
std::string KeepOlder(const AtomicFile& file)
{
    if (!Exists(file.Path())) return {};
    std::string backup = file.TempPath() + "-old";
    RegisterTemp(backup);
    if (::link(file.Path().c_str(), backup.c_str()) != 0) {
        UnregisterTemp(backup);
        return {};
    }
    return backup;
}

void Forget(const std::string& backup)
{
    if (backup.empty()) return;
    ::unlink(backup.c_str());
    UnregisterTemp(backup);
}

} // namespace

bool MoveAllIntoPlace(const std::vector<AtomicFile*>& files, std::size_t& failed)
{
    std::vector<std::string> backups;
    for (const AtomicFile* f : files) backups.push_back(KeepOlder(*f));
    const SignalHold hold; // an interrupt waits until the set is whole again
    std::size_t moved = 0;
    for (; moved < files.size(); ++moved)
        if (!files[moved]->MoveIntoPlace()) break;
    const bool ok = moved == files.size();
    if (!ok) {
        failed = moved;
        for (std::size_t i = moved; i < files.size(); ++i) files[i]->Discard();
        for (std::size_t i = 0; i < moved; ++i) {
            if (backups[i].empty()) ::unlink(files[i]->Path().c_str());
            else if (::rename(backups[i].c_str(), files[i]->Path().c_str()) == 0) UnregisterTemp(backups[i]);
        }
    }
    for (const std::string& b : backups) Forget(b);
    return ok;
}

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
    if (m_fd >= 0) ::close(m_fd);
}

bool FolderLock::Lock(const std::string& folder, int& error)
{
    m_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        error = errno;
        return false;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

} // namespace platform
