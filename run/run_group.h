#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CRes.h"
#include "platform/fs.h"
#include "run/run_transaction.h"

// Several runs as one transaction (a stage set): each run writes and finishes its files
// as it would alone, but nothing moves until every run has finished; then all of their
// files move into place together, or none does and every older file stays. A failed run
// commits nothing, not even its log.
class RunGroup {
public:
    RunGroup() = default;
    RunGroup(const RunGroup&) = delete;
    RunGroup& operator=(const RunGroup&) = delete;

    // A new run of the group, kept until the group ends.
    RunTransaction& Add(const run::PathSet& paths, std::bitset<run::kFileCount> skipped);
    // True when an earlier run of the group holds the lock of this run's folder: the
    // runs of one folder take it once (a second lock would wait for the first).
    bool HoldsLockOf(const RunTransaction& txn) const;
    // The run took its folder's lock, which the group keeps until it ends.
    void Locked(const RunTransaction& txn);

    // The run's files finished under their temporary names, ready to move; a failed res,
    // or a file that cannot be finished, drops them all.
    CRes Finish(RunTransaction& txn, CRes res);
    // The temporary name a finished file of the group is written under until the commit
    // (a later run reads it there); "" for a name the group does not write.
    std::string TempPathOf(const std::string& finalPath) const;
    // Every finished run's files into place as one group, each folder flushed after.
    CRes Commit();
    // Drops every run's files; the older ones stay.
    void RollBack();

private:
    struct Lock {
        const RunTransaction* holder;
        std::optional<platform::FileId> folder;
    };
    std::vector<std::unique_ptr<RunTransaction>> m_runs;
    std::vector<Lock> m_locks;
    std::vector<platform::AtomicFile*> m_ready;
};
