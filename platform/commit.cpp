#include "commit.h"

#include <cerrno>

#include "platform/cleanup.h"
#include "platform/fs_internal.h"

namespace platform {
namespace {

// Where the older file of one final name is while its group moves.
struct Older {
    std::string path;      // its second name; empty when there is none (yet)
    bool aside = false;    // no link could be made: the file itself goes there at its turn
    bool readOnly = false; // Windows: cleared while the group moves, then given back
};

Older KeepByLink(const AtomicFile& file)
{
    if (!Exists(file.Path())) return {};
    // A read-only file cannot be replaced on Windows; its links share the attribute.
    const bool readOnly = IsReadOnly(file.Path());
    if (readOnly) SetReadOnly(file.Path(), false);
    Older older{file.TempPath() + "-old", false, readOnly};
    RegisterTemp(older.path);
    if (InjectedFault(FileStep::Link, file.Path()) == 0 && LinkFile(file.Path(), older.path)) return older;
    UnregisterTemp(older.path);
    return {{}, true, readOnly};
}

// The older file goes back to its name; when even that fails it stays under its second
// name, listed nowhere, so nothing removes the only copy.
void PutBack(const AtomicFile& file, Older& older)
{
    if (older.path.empty()) {
        if (!older.aside) RemoveFile(file.Path()); // there was no older file
        return;
    }
    RenameFile(older.path, file.Path());
    UnregisterTemp(older.path);
    older.path.clear();
}

bool MoveOne(AtomicFile& file, Older& older)
{
    if (older.aside) {
        older.path = file.TempPath() + "-old";
        RegisterTemp(older.path);
        if (!RenameFile(file.Path(), older.path)) {
            UnregisterTemp(older.path);
            older.path.clear();
            file.SetFailed(LastFileError());
            file.Discard();
            return false;
        }
    }
    if (file.MoveIntoPlace()) {
        InjectedFault(FileStep::Moved, file.Path());
        return true;
    }
    // A linked older file never left its name; one moved aside goes back.
    if (older.aside) PutBack(file, older);
    return false;
}

void Forget(const Older& older)
{
    if (older.path.empty()) return;
    RemoveFile(older.path);
    UnregisterTemp(older.path);
}

} // namespace

bool MoveAllIntoPlace(const std::vector<AtomicFile*>& files, std::size_t& failed)
{
    std::vector<Older> older;
    for (const AtomicFile* f : files) older.push_back(KeepByLink(*f));
    const SignalHold hold; // an interrupt waits until the set is whole again
    std::size_t moved = 0;
    for (; moved < files.size(); ++moved)
        if (!MoveOne(*files[moved], older[moved])) break;
    const bool ok = moved == files.size();
    if (!ok) {
        failed = moved;
        for (std::size_t i = moved; i < files.size(); ++i) files[i]->Discard();
        for (std::size_t i = 0; i < moved; ++i) PutBack(*files[i], older[i]);
    }
    for (const Older& o : older) Forget(o);
    // Whichever file now has the name, new or put back, is read-only as the older one was.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (older[i].readOnly) SetReadOnly(files[i]->Path(), true);
    return ok;
}

} // namespace platform
