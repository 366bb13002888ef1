/*
 * Holds several transactions until each has finished, then moves their files in one call. Finish
 * turns a run's outputs and log into entries of a shared ready list, which TempPathOf searches and
 * Commit hands to the platform layer. That list and the lock records point into runs the group
 * owns, so they are valid only while it lives.
 */
#include "run/run_group.h"

#include <algorithm>

#include "text/messages.h"

namespace {

std::optional<platform::FileId> FolderId(const RunTransaction& txn)
{
    return platform::IdentifyFile(txn.Folder().empty() ? "." : txn.Folder());
}

} // namespace

RunTransaction& RunGroup::Add(const run::PathSet& paths, std::bitset<run::kFileCount> skipped)
{
    // Each run has its own allocation, so the returned reference and the pointers in m_ready and
    // m_locks survive growth of the vector.
    m_runs.push_back(std::make_unique<RunTransaction>(paths, skipped));
    return *m_runs.back();
}

bool RunGroup::HoldsLockOf(const RunTransaction& txn) const
{
    const std::optional<platform::FileId> id = FolderId(txn);
    return std::any_of(m_locks.begin(), m_locks.end(), [&](const Lock& l) {
        // A lock with a folder identity is matched by it, so two spellings of one folder agree;
        // without one, the names are compared.
        return l.folder ? id && *l.folder == *id : l.holder->Folder() == txn.Folder();
    });
}

void RunGroup::Locked(const RunTransaction& txn) { m_locks.push_back({&txn, FolderId(txn)}); }

CRes RunGroup::Finish(RunTransaction& txn, CRes res)
{
    // A writer's failure is told with the path and reason of the file that refused its bytes.
    for (std::size_t i = 0; !res.m_bOK && !txn.m_failed && i < txn.m_files.size(); ++i)
        if (i != run::kLog && txn.m_files[i].Failed()) {
            res = CRes::Failure(res.m_strMsg.c_str(), txn.m_files[i].Detail());
            break;
        }
    if (res.m_bOK && txn.m_log.Failed()) res = txn.FailureOf(run::kLog);
    std::vector<platform::AtomicFile*> files;
    for (std::size_t i = 0; res.m_bOK && i < txn.m_files.size(); ++i) {
        if (!txn.Writes(i)) continue;
        if (!txn.m_files[i].Finish()) res = txn.FailureOf(static_cast<run::File>(i));
        files.push_back(&txn.m_files[i]);
    }
    if (!res.m_bOK) {
        txn.RollBack();
        return res;
    }
    // Reached only when all written files of the run have finished, so the ready list never holds
    // part of a run.
    m_ready.insert(m_ready.end(), files.begin(), files.end());
    return res;
}

std::string RunGroup::TempPathOf(const std::string& finalPath) const
{
    for (const platform::AtomicFile* f : m_ready)
        if (f->Path() == finalPath) return f->TempPath();
    return "";
}

CRes RunGroup::Commit()
{
    std::size_t failed = 0;
    if (!platform::MoveAllIntoPlace(m_ready, failed)) {
        // The failed index counts through m_ready across the runs, so the address is matched to
        // find the run and file.
        for (const auto& txn : m_runs)
            for (std::size_t i = 0; i < txn->m_files.size(); ++i)
                if (&txn->m_files[i] == m_ready[failed]) return txn->FailureOf(static_cast<run::File>(i));
        return CRes::Failure(msg::kChipSaveFailed, m_ready[failed]->Detail());
    }
    for (const auto& txn : m_runs) {
        int error = 0;
        platform::SyncFolder(txn->Folder(), error);
    }
    m_ready.clear();
    return CRes::Success();
}

void RunGroup::RollBack()
{
    for (const auto& txn : m_runs) txn->RollBack();
    m_ready.clear();
}
