#include "app/window_rules.h"

#include <exception>
#include <thread>

#include "app/dialog_layout.h"

namespace {

struct ControlHandler {
    int id;
    Outcome (*run)(CVarduneDlg&);
};

template <void (CVarduneDlg::*handler)()>
Outcome Run(CVarduneDlg& d)
{
    (d.*handler)();
    return Outcome::Success;
}

constexpr int kLoadButton = 1003;

// The window shows the boxes of a road; how it ended matters only to the load, which then
// follows its files.
constexpr ControlHandler kHandlers[] = {
    {1002, Run<&CVarduneDlg::OnBrowseSrcBmp>},
    {kLoadButton, [](CVarduneDlg& d) { return d.OnLoad(); }},
    {1005, [](CVarduneDlg& d) { return d.OnConvertAndSave(); }},
    {1009, Run<&CVarduneDlg::OnBrowseOutDir>},
    {1015, Run<&CVarduneDlg::OnBrowseFootingCsv>},
    {1016, Run<&CVarduneDlg::OnViewCodeImage>},
    {1018, Run<&CVarduneDlg::OnOpenOutDir>},
    {1019, Run<&CVarduneDlg::OnAutoSet>},
    {1020, Run<&CVarduneDlg::OnViewLog>},
    {1022, Run<&CVarduneDlg::OnBrowsePresetBmp>},
    {layout::kPaletteBrowse, Run<&CVarduneDlg::OnBrowsePalette>},
};

} // namespace

CWindowRules::CWindowRules() : m_dlg(*this) {}

void CWindowRules::OnControl(int id, int choice)
{
    if (m_busy) return;
    if (id == layout::kZoomSource || id == layout::kZoomChip || id == layout::kZoomPalette) {
        Pane(layout::ViewOf(id)).SetChoice(choice);
        RedrawViews();
        return;
    }
    for (const ControlHandler& h : kHandlers) {
        if (h.id != id) continue;
        if (h.run(m_dlg) == Outcome::Success && id == kLoadButton) WatchLoadedFiles();
        AfterRoad();
        return;
    }
}

bool CWindowRules::OpenPaths(const std::vector<std::string>& paths, drop::Target target)
{
    if (m_busy) return false;
    const std::vector<drop::DropFill> fills = drop::RouteDroppedPaths(paths, target);
    if (fills.empty()) return false;
    m_dlg.UpdateData(true);
    drop::Apply(fills, m_dlg);
    m_dlg.UpdateData(false);
    if (drop::LoadsAtOnce(fills, target)) OnControl(kLoadButton);
    return true;
}

bool CWindowRules::ReloadFromDisk(bool quiet)
{
    m_quiet = quiet;
    const bool read = m_dlg.OnLoad() == Outcome::Success;
    m_quiet = false;
    std::vector<std::pair<std::string, std::string>> held;
    held.swap(m_heldMessages);
    if (read) {
        for (const auto& [text, caption] : held) ShowBox(text, caption);
        WatchLoadedFiles();
    }
    AfterRoad();
    return read;
}

bool CWindowRules::AskClose()
{
    if (!m_busy) return true;
    m_closeRequested = true;
    return false;
}

void CWindowRules::Ending()
{
    m_ending = true;
    WatchFiles({});
}

std::string CWindowRules::WarningsText() const
{
    std::string text;
    for (const Warning& w : m_dlg.m_warnings) {
        std::string line = w.text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

void CWindowRules::ShowMessage(const std::string& text, const std::string& caption)
{
    if (m_quiet) m_heldMessages.emplace_back(text, caption);
    else ShowBox(text, caption);
}

void CWindowRules::Warn(const std::string& text)
{
    const std::string shown = WarningsText();
    ShowWarnings(shown.empty() ? text : shown + "\n" + text);
}

void CWindowRules::RunLongStep(const std::function<void()>& step)
{
    SetBusy(true);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            LongStepStarted();
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        Wake();
    });
    PumpUntilWoken();
    worker.join();
    SetBusy(false);
    if (failure) std::rethrow_exception(failure);
}

void CWindowRules::SetBusy(bool busy)
{
    m_busy = busy;
    for (views::Pane& p : m_dlg.m_views) p.Freeze(busy);
    ShowBusy(busy);
}

void CWindowRules::AfterRoad()
{
    ShowWarnings(WarningsText());
    RedrawViews();
    if (m_closeRequested.exchange(false)) CloseWindow();
}

void CWindowRules::WatchLoadedFiles()
{
    std::vector<std::string> paths;
    for (const std::string* path : {&m_dlg.m_strSrcBmp, &m_dlg.m_strPresetBmp, &m_dlg.m_strFootingCsv,
                                    &m_dlg.m_strPalette})
        if (!path->empty()) paths.push_back(*path);
    WatchFiles(paths);
}
