// The convert-and-save road: checks, overwrite question, and one run that commits all
// of its files or none of them.
#include <cerrno>

#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "core/messages.h"
#include "platform/commit.h"
#include "platform/fs.h"

namespace {

// The run's files, written under temporary names; the log is also kept for a failed run.
struct RunFiles {
    platform::AtomicFile log;
};

// Flushes and moves the log into place (alone, or after the outputs of a good run).
CRes CommitLog(RunFiles& files, CLogFile& log, const std::string& folder)
{
    if (log.Failed() || !files.log.Finish()) return CRes::Failure(msg::kLogSaveFailed, files.log.Detail());
    std::size_t failed = 0;
    if (!platform::MoveAllIntoPlace({&files.log}, failed))
        return CRes::Failure(msg::kLogSaveFailed, files.log.Detail());
    int error = 0;
    platform::SyncFolder(folder, error);
    return CRes::Success();
}

} // namespace

void CVarduneDlg::OnConvertAndSave()
{
    UpdateData(true);
    if (!CheckConvertInputs()) return;
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(m_strOutDir, m_strOutName);
    if (!CheckInputsAreNotOutputs(outputs)) return;
    if (!ConfirmOverwrite(outputs)) return;
    // Two runs into one folder take turns, so the final set is never a mix of both.
    platform::FolderLock lock;
    int error = 0;
    if (!lock.Lock(m_strOutDir, error)) {
        FailRun(CRes::Failure(msg::kOutDirMissing, platform::ErrorDetail(m_strOutDir, error)));
        return;
    }
    RunFiles files;
    if (!files.log.Open(outputs[paths::kLog])) {
        FailRun(CRes::Failure(msg::kLogSaveFailed, files.log.Detail()));
        return;
    }
    CLogFile log;
    log.Attach(&files.log);
    log.m_nEnable = 3;
    CRes res = RunConversion(outputs, log);
    const CRes logRes = CommitLog(files, log, m_strOutDir);
    if (res.m_bOK && !logRes.m_bOK) res = logRes;
    else if (!logRes.m_bOK) res.m_strMsg += "\n" + logRes.m_strMsg;
    if (!res.m_bOK) {
        FailRun(res);
        return;
    }
    ShowConverted();
    Notify(msg::kSaved);
}

bool CVarduneDlg::CheckConvertInputs()
{
    if (!m_chipMaker.m_srcImage.m_bValid) {
        Error(msg::kNoSourceLoaded);
        return false;
    }
    if (m_strOutName.empty()) {
        Error(msg::kNoOutName);
        return false;
    }
    if (m_strOutDir.empty()) {
        Error(msg::kNoOutDir);
        return false;
    }
    if (!m_host.Exists(m_strOutDir)) {
        Error(msg::kOutDirMissing);
        return false;
    }
    if (!platform::IsDirectory(m_strOutDir)) {
        Error(CRes::Failure(msg::kOutDirMissing, platform::ErrorDetail(m_strOutDir, ENOTDIR)).m_strMsg);
        return false;
    }
    return true;
}

bool CVarduneDlg::ConfirmOverwrite(const paths::OutputPathSet& outputs)
{
    std::string question;
    for (const std::string& path : outputs)
        if (m_host.Exists(path)) question += path + "\n";
    if (question.empty()) return true;
    question += msg::kOverwriteQuestion;
    return m_host.AskYesNo(question, msg::kConfirmCaption);
}

CRes CVarduneDlg::RunConversion(const paths::OutputPathSet& outputs, CLogFile& log)
{
    using namespace paths;
    if (m_chipMaker.m_srcImage.m_bTruncated) log.Printf("%s\n", msg::kBitmapShortWarning);
    // An emptied field means no footing codes, whatever an earlier run read.
    CRes res = m_chipMaker.LoadFootingCsv(m_strFootingCsv, &log);
    PassWarnings();
    if (!res.m_bOK) return res;
    // The preset is read again, so patterns a preview added to it are not kept.
    const bool hasPreset = !m_strPresetBmp.empty();
    if (hasPreset) {
        res = m_chipMaker.LoadPresetBmp(m_strPresetBmp);
        if (!res.m_bOK) return res;
    }
    // An invalid offset has shown its message; -1 starts the patterns at 1 like an empty field.
    const int offset = ParsePatternOffset();
    MismatchSet mismatchSet;
    res = m_chipMaker.BuildBgMap(offset, hasPreset, &mismatchSet, m_bMatchPaletteBlock != 0, &log);
    if (!res.m_bOK) return res;
    res = m_chipMaker.SaveChipAndMap(outputs[kChipBmp], outputs[kMapData], outputs[kFootingData], outputs[kFootingCsv]);
    if (!res.m_bOK) return res;
    res = m_chipMaker.MakeCodeImage(outputs[kCodeBmp], &mismatchSet, &log);
    if (!res.m_bOK) return res;
    return m_chipMaker.SaveDefinitionImage(outputs[kDefBmp]);
}

void CVarduneDlg::ShowConverted()
{
    m_chipMaker.Redraw();
    m_strSrcStatus = m_chipMaker.GetInfoText();
    m_strConvStatus = m_chipMaker.GetStatusText();
    UpdateData(false);
}

bool CVarduneDlg::FailRun(const CRes& res)
{
    Error(res.m_strMsg);
    m_chipMaker.Redraw();
    return false;
}
