// Checks of the convert road that come before anything is written.
#include <algorithm>

#include "app/VarduneDlg.h"
#include "platform/fs.h"
#include "run/run_transaction.h"
#include "text/messages.h"

// An input that is one of the outputs (through any link) would be emptied or replaced
// by the run that reads it.
bool CVarduneDlg::CheckInputsAreNotOutputs(const paths::OutputPathSet& outputs)
{
    std::vector<platform::FileId> written;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (Writes(static_cast<run::File>(i)))
            if (const auto id = platform::IdentifyFile(outputs[i])) written.push_back(*id);
    for (const std::string* input : {&m_fields.m_strSrcBmp, &m_fields.m_strPresetBmp, &m_fields.m_strFootingCsv}) {
        const auto id = platform::IdentifyFile(*input);
        if (!id) continue;
        for (const platform::FileId& out : written) {
            if (*id == out) {
                Error(std::string(msg::kInputIsOutput) + "\n" + *input);
                return false;
            }
        }
    }
    return true;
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
    if (hasPreset && offset == 0) Warn({"preset-replaced", msg::kWarnOffsetZero});
}

// What a run found in its folder says nothing about its inputs.
CRes CVarduneDlg::StrictResult() const
{
    const auto aboutInputs = [](const Warning& w) { return !RunTransaction::IsFolderNotice(w.kind); };
    const bool fails = m_options.strict && std::any_of(m_warnings.begin(), m_warnings.end(), aboutInputs);
    return fails ? CRes::Failure(msg::kStrictFailed) : CRes::Success();
}
