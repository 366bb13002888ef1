// Checks of the convert road that come before anything is written.
#include <algorithm>

#include "app/VarduneDlg.h"
#include "run/input_guard.h"
#include "text/messages.h"

bool CVarduneDlg::CheckInputsAreNotOutputs(const paths::OutputPathSet& outputs)
{
    std::vector<std::string> written;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (Writes(static_cast<run::File>(i))) written.push_back(outputs[i]);
    const CRes res = ::CheckInputsAreNotOutputs(
        {m_fields.m_strSrcBmp, m_fields.m_strPresetBmp, m_fields.m_strFootingCsv}, written);
    if (!res.m_bOK) Error(res.m_strMsg);
    return res.m_bOK;
}

void CVarduneDlg::PassWarnings()
{
    for (Warning& w : m_chipMaker.TakeWarnings()) Warn(std::move(w));
}

// A road that reads an input again (the preset of a convert run) says so once.
void CVarduneDlg::Warn(Warning warning)
{
    if (std::find(m_warnings.begin(), m_warnings.end(), warning) != m_warnings.end()) return;
    m_host.Warn(warning.text);
    m_warnings.push_back(std::move(warning));
}

void CVarduneDlg::WarnIfPresetReplaced(bool hasPreset, int offset)
{
    if (hasPreset && offset == 0) Warn(Warning(WarningKind::PresetReplaced, msg::kWarnOffsetZero));
}

// What a run found in its folder says nothing about its inputs.
CRes CVarduneDlg::StrictResult() const
{
    const auto aboutInputs = [](const Warning& w) { return !RowOf(w.id).folder; };
    const bool fails = m_options.strict && std::any_of(m_warnings.begin(), m_warnings.end(), aboutInputs);
    return fails ? CRes::Failure(msg::kStrictFailed) : CRes::Success();
}
