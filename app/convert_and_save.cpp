// The convert-and-save road: checks, overwrite question, log, and the whole conversion.
#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "core/messages.h"

void CVarduneDlg::OnConvertAndSave()
{
    UpdateData(true);
    if (!CheckConvertInputs()) return;
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(m_strOutDir, m_strOutName);
    if (!ConfirmOverwrite(outputs)) return;
    bool saved = false;
    {
        // Opened only after the question, so a No leaves an earlier log untouched.
        CLogFile log;
        log.Open(outputs[paths::kLog].c_str());
        log.m_nEnable = 3;
        saved = RunConversion(outputs, log);
    } // the log is complete on disk before the success message
    if (saved) Notify(msg::kSaved);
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

bool CVarduneDlg::RunConversion(const paths::OutputPathSet& outputs, CLogFile& log)
{
    using namespace paths;
    if (!m_strFootingCsv.empty()) {
        const CRes res = m_chipMaker.LoadFootingCsv(m_strFootingCsv, &log);
        if (!res.m_bOK) return FailRun(res);
    }
    // An invalid offset has shown its message; -1 starts the patterns at 1 like an empty field.
    const int offset = ParsePatternOffset();
    const bool hasPreset = !m_strPresetBmp.empty();
    MismatchSet mismatchSet;
    CRes res = RunLong([&] { return m_chipMaker.BuildBgMap(offset, hasPreset, &mismatchSet, m_bMatchPaletteBlock != 0, &log); });
    if (!res.m_bOK) return FailRun(res);
    res = RunLong([&] {
        return m_chipMaker.SaveChipAndMap(outputs[kChipBmp], outputs[kMapData], outputs[kFootingData], outputs[kFootingCsv]);
    });
    if (!res.m_bOK) return FailRun(res);
    res = RunLong([&] { return m_chipMaker.MakeCodeImage(outputs[kCodeBmp], &mismatchSet, &log); });
    if (!res.m_bOK) return FailRun(res);
    res = RunLong([&] { return m_chipMaker.SaveDefinitionImage(outputs[kDefBmp]); });
    if (!res.m_bOK) return FailRun(res);
    m_chipMaker.Redraw();
    m_strSrcStatus = m_chipMaker.GetInfoText();
    m_strConvStatus = m_chipMaker.GetStatusText();
    UpdateData(false);
    return true;
}

bool CVarduneDlg::FailRun(const CRes& res)
{
    Error(res.m_strMsg);
    m_chipMaker.Redraw();
    return false;
}
