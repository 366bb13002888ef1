// Checks of the convert road that come before anything is written.
#include "app/VarduneDlg.h"
#include "core/messages.h"
#include "platform/fs.h"

namespace {

std::string MaskPathOf(const std::string& chipPath) { return chipPath.substr(0, chipPath.size() - 4) + "_a.bmp"; }

} // namespace

// An input that is one of the outputs (through any link) would be emptied or replaced
// by the run that reads it.
bool CVarduneDlg::CheckInputsAreNotOutputs(const paths::OutputPathSet& outputs)
{
    std::vector<platform::FileId> written;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (Writes(static_cast<paths::OutputFile>(i)))
            if (const auto id = platform::IdentifyFile(outputs[i])) written.push_back(*id);
    if (const auto id = platform::IdentifyFile(MaskPathOf(outputs[paths::kChipBmp]))) written.push_back(*id);
    for (const std::string* input : {&m_strSrcBmp, &m_strPresetBmp, &m_strFootingCsv}) {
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
    for (const std::string& w : m_chipMaker.TakeWarnings()) m_host.Warn(w);
}
