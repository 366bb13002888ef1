/*
 * Turns control events, dropped paths and reloads into calls on the dialog logic, and brings the
 * window up to date afterwards. A road first takes over the typed palette, then runs its handler,
 * and ends in AfterRoad, which refreshes warnings, inspector and views. Long steps run on a worker
 * thread while the window's thread keeps pumping events. The busy flag turns away the controls,
 * drops and pointer events that arrive meanwhile, and a close request waits for AfterRoad.
 */
#include "app/window_rules.h"

#include <exception>
#include <optional>
#include <thread>

#include "app/dialog_layout.h"

namespace {

struct ControlHandler {
    int id;
    Outcome (*run)(CVarduneDlg&);
};

// Gives a handler without a result the signature the table needs. The method is a template
// argument because a plain function pointer cannot carry captured data.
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

// The derived window is not constructed yet when the dialog receives this reference, so its
// overrides cannot be reached from here.
CWindowRules::CWindowRules() : m_dlg(*this) {}

void CWindowRules::OnControl(int id, int choice)
{
    // Events are still pumped during a long step, and a second road would touch the dialog while
    // the worker uses it.
    if (m_busy) return;
    if (id == layout::kZoomSource || id == layout::kZoomChip || id == layout::kZoomPalette) {
        Pane(layout::ViewOf(id)).SetChoice(choice);
        RedrawViews();
        return;
    }
    if (const std::optional<inspector::Toggle> t = layout::ToggleOf(id)) {
        m_inspector.SetToggle(*t, choice != 0);
        ShowMarks();
        RepaintViews();
        return;
    }
    for (const ControlHandler& h : kHandlers) {
        if (h.id != id) continue;
        TakePalette();
        // A load that did not succeed leaves the watch list as it was; AfterRoad runs either way.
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
    // Into the controls as they stand: what was typed in the other fields stays.
    DialogFields shown;
    DoDataExchange(shown, true);
    TakePalette();
    std::string palette = m_dlg.Options().palette;
    drop::Apply(fills, shown, palette);
    DoDataExchange(shown, false);
    if (palette != m_dlg.Options().palette) m_dlg.UsePalette(palette);
    if (drop::LoadsAtOnce(fills, target)) OnControl(kLoadButton);
    else ShowPalette(m_dlg.Options().palette);
    return true;
}

bool CWindowRules::ReloadFromDisk(bool quiet)
{
    TakePalette();
    m_quiet = quiet;
    const bool read = m_dlg.OnLoad() == Outcome::Success;
    m_quiet = false;
    std::vector<std::pair<std::string, BoxKind>> held;
    // Emptying the member even after a failed load keeps its messages from turning up in the next
    // quiet reload. A load that is not quiet has none held, as ShowMessage showed them at once.
    held.swap(m_heldMessages);
    if (read) {
        for (const auto& [text, kind] : held) ShowBox(text, kind);
        WatchLoadedFiles();
    }
    AfterRoad();
    return read;
}

bool CWindowRules::AskClose()
{
    if (!m_busy) return true;
    // The worker can see this through CancelRequested, and AfterRoad carries out the close.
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
    for (const Warning& w : m_dlg.Warnings()) {
        // Trailing line ends and spaces go, so that one newline separates the entries: "a\r\n" and
        // "b" give "a\nb". Line breaks inside a warning stay.
        std::string line = w.text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

void CWindowRules::ShowMessage(const std::string& text, BoxKind kind)
{
    if (m_quiet) m_heldMessages.emplace_back(text, kind);
    else ShowBox(text, kind);
}

void CWindowRules::Warn(const std::string& text)
{
    // The new text is appended for display and not stored here; the next AfterRoad shows what the
    // dialog itself has kept.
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
            // An exception leaving the thread function would end the program, so it is carried
            // over to the window's thread.
            failure = std::current_exception();
        }
        // Outside the try block, so a failed step also wakes the pump, which would otherwise go on
        // waiting.
        Wake();
    });
    PumpUntilWoken();
    // The join makes the worker's write to failure visible here without a lock, and ends its use
    // of this function's locals. The rethrow comes after SetBusy(false), so an error does not
    // leave the window busy.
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

void CWindowRules::TakePalette()
{
    const std::string typed = PaletteText();
    if (typed == m_dlg.Options().palette) return;
    // Changes a copy of the current options, so the others keep their values.
    RunOptions options = m_dlg.Options();
    options.palette = typed;
    m_dlg.SetOptions(std::move(options));
}

void CWindowRules::OnViewPointer(views::View v, int contentX, int contentY, bool over, bool click)
{
    if (m_busy) return;
    int x = 0, y = 0;
    // A point beside the picture counts as not over it, the same as a pointer that left the view.
    over = over && views::PictureAt(Pane(v).Shown(), contentX, contentY, x, y);
    bool changed = m_inspector.Point(v, over, x, y);
    // Click stands first because || would skip it if Point had already reported a change.
    if (over && click) changed = m_inspector.Click(v, x, y) || changed;
    ShowInspector(m_inspector.Readout(), inspector::BudgetText(m_dlg.Engine()));
    // The readout follows each move, but the views are repainted just when the marks changed.
    if (!changed) return;
    ShowMarks();
    RepaintViews();
}

void CWindowRules::ShowMarks()
{
    for (const views::View v : {views::View::Source, views::View::Chip, views::View::Palette}) {
        Pane(v).marks = m_inspector.Marks(v);
        Pane(v).grid = m_inspector.GridOf(v);
    }
}

void CWindowRules::AfterRoad()
{
    ShowPalette(m_dlg.Options().palette);
    ShowWarnings(WarningsText());
    // The inspector must take in the engine's new state before its marks and readout are used, and
    // the marks must be in the panes before the views are drawn.
    m_inspector.Update(m_dlg.Engine());
    ShowMarks();
    ShowInspector(m_inspector.Readout(), inspector::BudgetText(m_dlg.Engine()));
    RedrawViews();
    // Reads and clears the request in one step, so one request closes the window once. It comes
    // last, after the other updates.
    if (m_closeRequested.exchange(false)) CloseWindow();
}

void CWindowRules::WatchLoadedFiles()
{
    std::vector<std::string> paths;
    const DialogFields& f = m_dlg.Fields();
    for (const std::string* path : {&f.m_strSrcBmp, &f.m_strPresetBmp, &f.m_strFootingCsv, &m_dlg.Options().palette})
        if (!path->empty()) paths.push_back(*path);
    WatchFiles(paths);
}
