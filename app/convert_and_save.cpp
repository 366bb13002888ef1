// The convert-and-save road: checks, overwrite question, and one run that commits all
// of its files or none of them.
#include <array>
#include <bitset>
#include <cerrno>
#include <vector>

#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "core/messages.h"
#include "platform/commit.h"
#include "platform/fs.h"

namespace {
enum RunFile { kChip, kMask, kMdt, kPwm, kCsv, kCode, kDef, kRunFileCount };
} // namespace

// The run's files, each written under a temporary name in the output folder.
struct RunFiles {
    std::array<platform::AtomicFile, kRunFileCount> out;
    std::array<bool, kRunFileCount> used{}; // false for a file the run leaves out
    platform::AtomicFile log;
};

namespace {

// The message of each file when it cannot be written.
constexpr std::array<const char*, kRunFileCount> kFailures = {msg::kChipSaveFailed,
                                                              msg::kChipSaveFailed,
                                                              msg::kMdtOpenFailed,
                                                              msg::kPwmOpenFailed,
                                                              msg::kCsvOpenFailed,
                                                              msg::kCodeImageSaveFailed,
                                                              msg::kDefinitionImageSaveFailed};

std::string MaskPathOf(const std::string& chipPath) { return chipPath.substr(0, chipPath.size() - 4) + "_a.bmp"; }

std::array<std::string, kRunFileCount> RunPaths(const paths::OutputPathSet& o)
{
    using namespace paths;
    return {o[kChipBmp], MaskPathOf(o[kChipBmp]), o[kMapData], o[kFootingData], o[kFootingGrid], o[kCodeBmp],
            o[kDefBmp]};
}

// The output each run file is, for the ones a pipeline may leave out.
constexpr std::array<paths::OutputFile, kRunFileCount> kOutputOf = {
    paths::kChipBmp,     paths::kChipBmp, paths::kMapData, paths::kFootingData,
    paths::kFootingGrid, paths::kCodeBmp, paths::kDefBmp};

CRes OpenAll(RunFiles& files, const paths::OutputPathSet& outputs, const std::bitset<paths::kOutputFileCount>& skipped)
{
    const auto paths = RunPaths(outputs);
    for (std::size_t i = 0; i < files.out.size(); ++i) {
        files.used[i] = !skipped[kOutputOf[i]];
        if (files.used[i] && !files.out[i].Open(paths[i])) return CRes::Failure(kFailures[i], files.out[i].Detail());
    }
    return CRes::Success();
}

// A writer's failure, with the path and reason of the file that refused its bytes.
CRes WithDetail(const CRes& res, const RunFiles& files)
{
    if (res.m_bOK) return res;
    for (const platform::AtomicFile& f : files.out)
        if (f.Failed()) return CRes::Failure(res.m_strMsg.c_str(), f.Detail());
    return res;
}

void DiscardAll(RunFiles& files)
{
    for (platform::AtomicFile& f : files.out) f.Discard();
}

// Every output and the log complete on disk, then all moved into place and the folder
// flushed. A failed run (or a failed output) commits the log alone; a log that cannot be
// written commits nothing.
CRes CommitRun(CRes res, RunFiles& files, CLogFile& log, const std::string& folder)
{
    for (std::size_t i = 0; res.m_bOK && i < files.out.size(); ++i)
        if (files.used[i] && !files.out[i].Finish()) res = CRes::Failure(kFailures[i], files.out[i].Detail());
    if (log.Failed() || !files.log.Finish()) {
        DiscardAll(files);
        const CRes logRes = CRes::Failure(msg::kLogSaveFailed, files.log.Detail());
        if (res.m_bOK) return logRes;
        res.m_strMsg += "\n" + logRes.m_strMsg;
        return res;
    }
    std::vector<platform::AtomicFile*> group;
    if (res.m_bOK) {
        for (std::size_t i = 0; i < files.out.size(); ++i)
            if (files.used[i]) group.push_back(&files.out[i]);
    } else {
        DiscardAll(files);
    }
    group.push_back(&files.log);
    std::size_t failed = 0;
    if (!platform::MoveAllIntoPlace(group, failed)) {
        const bool isLog = group[failed] == &files.log;
        const char* text = isLog ? msg::kLogSaveFailed
                                 : kFailures[static_cast<std::size_t>(group[failed] - files.out.data())];
        const CRes moveRes = CRes::Failure(text, group[failed]->Detail());
        if (res.m_bOK) return moveRes;
        res.m_strMsg += "\n" + moveRes.m_strMsg;
        return res;
    }
    int error = 0;
    platform::SyncFolder(folder, error);
    return res;
}

} // namespace

Outcome CVarduneDlg::OnConvertAndSave()
{
    UpdateData(true);
    if (!CheckConvertInputs()) return Outcome::Refused;
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(m_strOutDir, m_strOutName);
    if (!CheckInputsAreNotOutputs(outputs)) return Outcome::Refused;
    if (!ConfirmOverwrite(outputs)) return Outcome::Declined;
    // Two runs into one folder take turns, so the final set is never a mix of both.
    platform::FolderLock lock;
    int error = 0;
    if (!lock.Lock(m_strOutDir, error)) {
        FailRun(CRes::Failure(msg::kOutDirMissing, platform::ErrorDetail(m_strOutDir, error)));
        return Outcome::Failed;
    }
    RunFiles files;
    if (!files.log.Open(outputs[paths::kLog])) {
        FailRun(CRes::Failure(msg::kLogSaveFailed, files.log.Detail()));
        return Outcome::Failed;
    }
    CLogFile log;
    log.Attach(&files.log);
    log.Enable();
    CRes res = OpenAll(files, outputs, m_skippedOutputs);
    if (res.m_bOK) res = WithDetail(RunConversion(files, log), files);
    res = RunLong([&] { return CommitRun(res, files, log, m_strOutDir); });
    if (!res.m_bOK) {
        FailRun(res);
        return Outcome::Failed;
    }
    ShowState();
    Notify(msg::kSaved);
    return Outcome::Success;
}

bool CVarduneDlg::CheckConvertInputs()
{
    if (!m_chipMaker.Source().m_bValid) {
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
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (Writes(static_cast<paths::OutputFile>(i)) && m_host.Exists(outputs[i])) question += outputs[i] + "\n";
    if (question.empty()) return true;
    question += msg::kOverwriteQuestion;
    return m_host.AskYesNo(question, msg::kConfirmCaption);
}

CRes CVarduneDlg::RunConversion(RunFiles& files, CLogFile& log)
{
    if (m_chipMaker.Source().m_bTruncated) log.Printf("%s\n", msg::kBitmapShortWarning);
    // An emptied field means no footing codes, whatever an earlier run read.
    CRes res = m_chipMaker.LoadFootingCsv(m_strFootingCsv, &log);
    PassWarnings();
    if (!res.m_bOK) return res;
    // The preset is read again, so patterns a preview added to it are not kept.
    const bool hasPreset = !m_strPresetBmp.empty();
    if (hasPreset) {
        res = LoadPreset();
        if (!res.m_bOK) return res;
    }
    // An invalid offset has shown its message; -1 starts the patterns at 1 like an empty field.
    const int offset = UpperCaseAndCheckPatternOffset();
    m_mismatchSet.clear();
    // The long steps may run off the window's thread; none of them shows a box.
    res = RunLong(
        [&] { return m_chipMaker.BuildBgMap(offset, hasPreset, &m_mismatchSet, m_bMatchPaletteBlock != 0, &log); });
    if (!res.m_bOK) return res;
    auto& out = files.out;
    res = RunLong([&] {
        return m_chipMaker.SaveChipAndMap(MapSinks{out[kChip], out[kMask], out[kMdt], out[kPwm], out[kCsv]});
    });
    if (!res.m_bOK) return res;
    if (Writes(paths::kCodeBmp))
        res = RunLong([&] { return m_chipMaker.MakeCodeImage(out[kCode], &m_mismatchSet, &log); });
    else m_chipMaker.LogCodeCounts(log);
    if (!res.m_bOK || !Writes(paths::kDefBmp)) return res;
    return RunLong([&] { return m_chipMaker.SaveDefinitionImage(out[kDef]); });
}

bool CVarduneDlg::FailRun(const CRes& res)
{
    Fail(res);
    RenderViews();
    return false;
}
