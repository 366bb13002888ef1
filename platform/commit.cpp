#include "commit.h"

#include "platform/cleanup.h"
#include "platform/fs_internal.h"

namespace platform {
namespace {

// A second link to the file the move will replace; empty when there is none to keep.
std::string KeepOlder(const AtomicFile& file)
{
    if (!Exists(file.Path())) return {};
    std::string backup = file.TempPath() + "-old";
    RegisterTemp(backup);
    if (!LinkFile(file.Path(), backup)) {
        UnregisterTemp(backup);
        return {};
    }
    return backup;
}

void Forget(const std::string& backup)
{
    if (backup.empty()) return;
    RemoveFile(backup);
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
            if (backups[i].empty()) RemoveFile(files[i]->Path());
            else if (RenameFile(backups[i], files[i]->Path())) UnregisterTemp(backups[i]);
        }
    }
    for (const std::string& b : backups) Forget(b);
    return ok;
}

} // namespace platform
