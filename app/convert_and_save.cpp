// The convert-and-save road: checks, overwrite question, and one run that commits all
// of its files or none of them.
#include <algorithm>
#include <bitset>
#include <cerrno>
#include <new>
#include <optional>

#include "app/VarduneDlg.h"
#include "app/output_bytes.h"
#include "app/paths.h"
#include "platform/fs.h"
#include "run/run_group.h"
#include "run/run_transaction.h"
#include "text/messages.h"

Outcome CVarduneDlg::ConvertAndSave(RunGroup* group)
{
    try {
        return ConvertAndSaveRun(group);
    } catch (const std::bad_alloc&) {
        // A run alone dropped its files, its log too, as the exception left it; a group's
        // runs are the group's, and none of them may commit now.
        if (group) group->RollBack();
        OutOfMemory();
        return Outcome::Failed;
    }
}

Outcome CVarduneDlg::ConvertAndSaveRun(RunGroup* group)
{
    UpdateData(true);
    if (!CheckConvertInputs()) return Outcome::Refused;
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(m_fields.m_strOutDir, m_fields.m_strOutName);
    std::optional<RunTransaction> alone;
    RunTransaction& txn = group ? group->Add(outputs, m_options.skip) : alone.emplace(outputs, m_options.skip);
    // A name too long for its folder would fail only when the files move: refused now.
    CRes res = txn.CheckNames();
    if (!res.m_bOK) {
        FailRun(res);
        return Outcome::Refused;
    }
    if (!CheckInputsAreNotOutputs(outputs)) return Outcome::Refused;
    // A picture whose working blocks could not be held is refused before anything is written.
    res = m_chipMaker.CheckWorkingMemory(Writes(run::kCode));
    if (!res.m_bOK) {
        FailRun(res);
        return Outcome::Refused;
    }
    if (!ConfirmLargeOutput(m_host, m_chipMaker, m_options.skip)) return Outcome::Declined;
    const OutputStamps asked = StampsOf(outputs);
    if (!ConfirmOverwrite(outputs)) return Outcome::Declined;
    if (!group || !group->HoldsLockOf(txn)) {
        const Outcome locked = LockRunFolder(txn);
        if (locked != Outcome::Success) return locked;
        if (group) group->Locked(txn);
    }
    // What a killed run left is settled before anything else, and the user is told.
    for (Warning& w : txn.ClearLeftovers()) Warn(std::move(w));
    // Another run may have committed into the folder while this one waited: ask again.
    if (StampsOf(outputs) != asked && !ConfirmOverwrite(outputs)) return Outcome::Declined;
    res = txn.Open();
    if (res.m_bOK) res = RunConversion(txn);
    res = RunLong([&] { return group ? group->Finish(txn, res) : txn.Commit(res); });
    if (!res.m_bOK) {
        FailRun(res);
        return Outcome::Failed;
    }
    ShowState();
    if (!group) m_host.ShowSuccess(msg::kSaved);
    return Outcome::Success;
}

// Two runs into one folder take turns, so the final set is never a mix of both. A run
// that must wait says so at once; closing the window gives it up.
Outcome CVarduneDlg::LockRunFolder(RunTransaction& txn)
{
    bool busy = false;
    CRes res = txn.TryLock(busy);
    if (res.m_bOK && busy) m_host.ShowWaiting(msg::kWaitingForFolder);
    // The wait may run on a worker; the lock is taken here, where the run keeps it.
    while (res.m_bOK && busy) {
        res = RunLong([&] { return txn.WaitLock([this] { return m_host.CancelRequested(); }); });
        if (txn.Cancelled()) return Outcome::Declined;
        if (res.m_bOK) res = txn.TryLock(busy);
    }
    if (!res.m_bOK) {
        FailRun(res);
        return Outcome::Failed;
    }
    return Outcome::Success;
}

CVarduneDlg::OutputStamps CVarduneDlg::StampsOf(const paths::OutputPathSet& outputs)
{
    OutputStamps stamps;
    for (std::size_t i = 0; i < outputs.size(); ++i) stamps[i] = platform::StampFile(outputs[i]);
    return stamps;
}

bool CVarduneDlg::CheckConvertInputs()
{
    if (!m_chipMaker.Source().IsValid()) {
        Error(msg::kNoSourceLoaded);
        return false;
    }
    if (m_fields.m_strOutName.empty()) {
        Error(msg::kNoOutName);
        return false;
    }
    if (m_fields.m_strOutDir.empty()) {
        Error(msg::kNoOutDir);
        return false;
    }
    if (!m_host.Exists(m_fields.m_strOutDir)) {
        Error(msg::kOutDirMissing);
        return false;
    }
    if (!platform::IsDirectory(m_fields.m_strOutDir)) {
        Error(CRes::Failure(msg::kOutDirMissing, platform::ErrorDetail(m_fields.m_strOutDir, ENOTDIR)).m_strMsg);
        return false;
    }
    return true;
}

bool CVarduneDlg::ConfirmOverwrite(const paths::OutputPathSet& outputs)
{
    std::string question;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (Writes(static_cast<run::File>(i)) && m_host.Exists(outputs[i])) question += outputs[i] + "\n";
    if (question.empty()) return true;
    question += msg::kOverwriteQuestion;
    return m_host.AskYesNo(question, msg::kConfirmCaption);
}

CRes CVarduneDlg::RunConversion(RunTransaction& txn)
{
    CLogFile& log = txn.Log();
    if (m_chipMaker.Source().IsTruncated()) log.Write<logline::kBitmapShort>();
    // An emptied field means no footing codes, whatever an earlier run read.
    CRes res = m_chipMaker.LoadFootingCsv(m_fields.m_strFootingCsv, &log);
    PassWarnings();
    if (!res.m_bOK) return res;
    // The preset is read again, so patterns a preview added to it are not kept.
    const bool hasPreset = !m_fields.m_strPresetBmp.empty();
    if (hasPreset) {
        res = LoadPreset();
        if (!res.m_bOK) return res;
    }
    // An invalid offset has shown its message; -1 starts the patterns at 1 like an empty field.
    const int offset = UpperCaseAndCheckPatternOffset();
    WarnIfPresetReplaced(hasPreset, offset);
    m_mismatchSet.clear();
    // The long steps may run off the window's thread; none of them shows a box.
    res = RunLong([&] {
        return m_chipMaker.BuildBgMap({.startNumber = offset,
                                       .keepPatterns = hasPreset,
                                       .matchBlock = m_fields.m_bMatchPaletteBlock != 0,
                                       .mismatchSet = &m_mismatchSet,
                                       .log = &log,
                                       .cellPatterns = m_host.TellsCells()});
    });
    PassWarnings();
    if (!res.m_bOK) return res;
    // Every warning is known once the map is built: a strict run stops before any output.
    res = StrictResult();
    if (!res.m_bOK) return res;
    res = RunLong([&] {
        return m_chipMaker.SaveChipAndMap(MapSinks{txn.File(run::kChip), txn.File(run::kMask), txn.File(run::kMdt),
                                                   txn.File(run::kPwm), txn.File(run::kCsv)});
    });
    if (!res.m_bOK) return res;
    if (Writes(run::kCode))
        res = RunLong([&] { return m_chipMaker.MakeCodeImage(txn.File(run::kCode), &m_mismatchSet, &log); });
    else m_chipMaker.LogCodeCounts(log);
    if (!res.m_bOK || !Writes(run::kDef)) return res;
    return RunLong([&] { return m_chipMaker.SaveDefinitionImage(txn.File(run::kDef)); });
}

bool CVarduneDlg::FailRun(const CRes& res)
{
    Fail(res);
    return false;
}
