/*
 * Carries one run's files from the name check to the final move. The order is CheckNames, TryLock,
 * ClearLeftovers, Open, the writers, then Commit or RollBack. ClearLeftovers stores what it found
 * so that Open can put it in the log, which is not open before then. m_failed keeps the first file
 * that failed, and Commit uses it to decide what is still to be reported.
 */
#include "run/run_transaction.h"

#include <cerrno>
#include <vector>

#include "run/out_dir.h"
#include "text/messages.h"

// The folder comes from the first path even when that file is skipped; CheckNames then holds the
// written files to it.
RunTransaction::RunTransaction(const run::PathSet& paths, std::bitset<run::kFileCount> skipped)
    : m_paths(paths), m_skipped(skipped), m_folder(platform::FolderOf(paths[0]))
{
    m_skipped.reset(run::kLog); // every run keeps its log
}

CRes RunTransaction::FailureOf(run::File f)
{
    // A later failure leaves the first file in m_failed, though the returned message is about f.
    if (!m_failed) m_failed = f;
    return CRes::Failure(msg::Text(run::kFiles[f].failure), m_files[f].Detail());
}

CRes RunTransaction::CheckNames()
{
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        if (!Writes(i)) continue;
        int error = platform::IsDirectory(m_paths[i]) ? EISDIR : platform::CheckTempNameFits(m_paths[i]);
        // Every file goes to one folder, so one lock covers them all.
        if (error == 0 && platform::FolderOf(m_paths[i]) != m_folder) error = EXDEV;
        if (error != 0) {
            // Set here and not through FailureOf: no file has been opened yet, so the reason is
            // built from the path and the error code.
            m_failed = static_cast<run::File>(i);
            return CRes::Failure(msg::Text(run::kFiles[i].failure), platform::ErrorDetail(m_paths[i], error));
        }
    }
    return CRes::Success();
}

CRes RunTransaction::TryLock(bool& busy)
{
    int error = 0;
    // A busy lock is also returned as success, so the caller must look at busy before it counts on
    // holding the lock.
    if (m_lock.TryLock(m_folder, busy, error) || busy) return CRes::Success();
    return OutDirFailure(m_folder.empty() ? "." : m_folder, error);
}

CRes RunTransaction::WaitLock(const std::function<bool()>& cancelled)
{
    int error = 0;
    if (m_lock.Wait(cancelled, error)) return CRes::Success();
    // Giving up still returns a failure; this flag lets the caller tell it from a real error.
    m_cancelled = error == ECANCELED;
    return OutDirFailure(m_folder.empty() ? "." : m_folder, error);
}

namespace {

std::string Listed(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& p : paths) list += (list.empty() ? "" : ", ") + p;
    return list;
}

} // namespace

void RunTransaction::Notice(WarningKind kind, const char* text, const char* jaText, const std::string& names)
{
    m_notices.emplace_back(kind, msg::Format(text, names.c_str()));
    m_noticeLog.push_back(msg::Format(jaText, names.c_str()));
}

std::vector<Warning> RunTransaction::ClearLeftovers()
{
    std::vector<std::string> written;
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        if (Writes(i)) written.push_back(m_paths[i]);
    m_leftovers = platform::ClearLeftovers(written);
    using Set = platform::Leftovers::Set;
    if (m_leftovers.set == Set::OlderPutBack)
        Notice(WarningKind::OlderOutputsRestored, msg::kWarnOlderOutputsRestored, msg::ja::kWarnOlderOutputsRestored,
               Listed(written));
    if (m_leftovers.set == Set::NewKept)
        Notice(WarningKind::InterruptedOutputsKept, msg::kWarnInterruptedOutputsKept,
               msg::ja::kWarnInterruptedOutputsKept, Listed(written));
    if (!m_leftovers.foreign.empty())
        Notice(WarningKind::LeftoversNotOurs, msg::kWarnLeftoversNotOurs, msg::ja::kWarnLeftoversNotOurs,
               Listed(m_leftovers.foreign));
    return m_notices;
}

CRes RunTransaction::Open()
{
    // The log opens before the outputs, so the lines below can still be committed when an output
    // then fails to open.
    if (!m_files[run::kLog].Open(m_paths[run::kLog])) return FailureOf(run::kLog);
    m_log.Attach(&m_files[run::kLog]);
    m_log.Enable();
    for (const std::string& line : m_noticeLog) m_log.Write<logline::kNotice>(line.c_str());
    for (const std::string& p : m_leftovers.restored) m_log.Write<logline::kLeftoverRestored>(p.c_str());
    for (const std::string& p : m_leftovers.removed) m_log.Write<logline::kLeftoverRemoved>(p.c_str());
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (i != run::kLog && Writes(i) && !m_files[i].Open(m_paths[i])) return FailureOf(static_cast<run::File>(i));
    return CRes::Success();
}

void RunTransaction::RollBack()
{
    for (platform::AtomicFile& f : m_files) f.Discard();
}

namespace {

// A second failure is told under the first, so the user learns both.
CRes Both(CRes first, const CRes& second)
{
    if (first.m_bOK) return second;
    first.m_strMsg += "\n" + second.m_strMsg;
    return first;
}

} // namespace

CRes RunTransaction::Commit(CRes res)
{
    // A writer's failure is told with the path and reason of the file that refused its bytes.
    for (std::size_t i = 0; !res.m_bOK && !m_failed && i < m_files.size(); ++i)
        if (i != run::kLog && m_files[i].Failed()) {
            // Setting m_failed also ends the loop, so the first file that refused its bytes is the
            // one reported.
            m_failed = static_cast<run::File>(i);
            res = CRes::Failure(res.m_strMsg.c_str(), m_files[i].Detail());
        }
    // The log is left out here and finished last, because an output that fails at this point turns
    // the run into a log-only commit.
    for (std::size_t i = 0; res.m_bOK && i < m_files.size(); ++i)
        if (i != run::kLog && Writes(i) && !m_files[i].Finish()) res = FailureOf(static_cast<run::File>(i));
    std::vector<platform::AtomicFile*> group;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (!Writes(i)) continue;
        if (res.m_bOK || i == run::kLog) group.push_back(&m_files[i]);
        else m_files[i].Discard();
    }
    if (m_log.Failed() || !m_files[run::kLog].Finish()) {
        RollBack();
        // A log that never opened has been told already: once is enough.
        if (!res.m_bOK && m_failed == run::kLog) return res;
        return Both(res, FailureOf(run::kLog));
    }
    std::size_t failed = 0;
    if (!platform::MoveAllIntoPlace(group, failed)) {
        // A skipped file has no entry in the group, so the failed index is not a File value; the
        // distance from the start of m_files is. With only the mask skipped, group[1] is
        // m_files[2], the .mdt file.
        const auto which = static_cast<run::File>(group[failed] - m_files.data());
        return Both(res, FailureOf(which));
    }
    // Every file is in place; a folder that cannot be made durable is still told, never hidden.
    int error = 0;
    if (!platform::SyncFolder(m_folder, error))
        return Both(res, CRes::Failure(msg::kFolderSyncFailed, platform::ErrorDetail(m_folder, error)));
    return res;
}
