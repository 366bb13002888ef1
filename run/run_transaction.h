#pragma once
#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CRes.h"
#include "core/LogFile.h"
#include "core/warning.h"
#include "platform/commit.h"
#include "platform/fs.h"
#include "run/run_files.h"

// One convert run's files as one transaction: every file of the run's table is written
// under a temporary name in the folder the files really go to, with that folder locked,
// and then all move into place together, or none does. A failed run commits its log alone.
class RunTransaction {
public:
    // A skipped file (a pipeline's --skip) is neither written nor touched: an older one stays.
    explicit RunTransaction(const run::PathSet& paths, std::bitset<run::kFileCount> skipped = {});
    RunTransaction(const RunTransaction&) = delete;
    RunTransaction& operator=(const RunTransaction&) = delete;

    // Before anything is locked or written: every final name, and the temporary names
    // beside it, fit their folder; none is a folder.
    CRes CheckNames();
    // Takes the lock of the files' folder; busy when another run holds it.
    CRes TryLock(bool& busy);
    // After a busy TryLock: until the lock is free, or cancelled() tells to give up; then
    // TryLock again on the thread that keeps the lock.
    CRes WaitLock(const std::function<bool()>& cancelled);
    bool Cancelled() const { return m_cancelled; }
    // With the lock held: settles what killed runs left of these files. A commit killed
    // between its moves gets its older files back, or keeps its new set when that is whole;
    // names like ours that are not our own files are left. Returns what the user is told.
    std::vector<Warning> ClearLeftovers();
    // Opens the log, says there what ClearLeftovers found, then opens every output.
    CRes Open();

    platform::AtomicFile& File(run::File f) { return m_files[f]; }
    CLogFile& Log() { return m_log; }

    // Every file finished, then all moved into place and the folder flushed; with a failed
    // res the outputs are dropped and the log alone commits. Nothing is committed when the
    // log cannot be. The result names the file that failed, as does FailedFile.
    CRes Commit(CRes res);
    // Drops every unfinished file; the older ones stay.
    void RollBack();
    std::optional<run::File> FailedFile() const { return m_failed; }

    const std::string& Folder() const { return m_folder; }

private:
    friend class RunGroup; // finishes the files of several runs, then moves them as one
    CRes FailureOf(run::File f);
    bool Writes(std::size_t f) const { return !m_skipped[f]; }

    run::PathSet m_paths;
    std::bitset<run::kFileCount> m_skipped;
    std::string m_folder;
    platform::FolderLock m_lock;
    std::array<platform::AtomicFile, run::kFileCount> m_files;
    CLogFile m_log;
    void Notice(WarningKind kind, const char* text, const char* jaText, const std::string& names);

    platform::Leftovers m_leftovers;
    std::vector<Warning> m_notices;
    std::vector<std::string> m_noticeLog; // the same in Japanese for the log
    std::optional<run::File> m_failed;
    bool m_cancelled = false;
};
