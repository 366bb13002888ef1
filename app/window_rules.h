#pragma once
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "app/DialogHost.h"
#include "app/VarduneDlg.h"
#include "app/drop_routing.h"
#include "app/inspector.h"
#include "app/views.h"

// What every window does the same way, whatever its toolkit: the handler behind each
// control, the files a load follows and the quiet reload, drops and given files, busy and
// close-while-busy, the warnings area and the views' panes. A window derives from it and
// only draws, routes its events here and calls its toolkit.
class CWindowRules : public IDialogHost {
public:
    CWindowRules();
    CWindowRules(const CWindowRules&) = delete;
    CWindowRules& operator=(const CWindowRules&) = delete;

    CVarduneDlg& Dialog() { return m_dlg; }
    bool Busy() const { return m_busy; }

    // A control was used (a button's or zoom box's id; a zoom box gives its choice).
    void OnControl(int id, int choice = 0);
    // Paths dropped or given: they fill the fields they fit, and a source given on the command
    // line or dropped on the source field loads at once. False when none fits.
    bool OpenPaths(const std::vector<std::string>& paths, drop::Target target);
    // The reload rule's load; quiet: its boxes are shown only if it read.
    bool ReloadFromDisk(bool quiet);
    bool CanReload() const { return !m_busy && !m_ending && !BoxOpen(); }
    // The window is asked to close: false while a step runs (it closes when the step is over).
    bool AskClose();
    // The window ends (its dialog result is given): the reload stops.
    void Ending();
    bool Ended() const { return m_ending; }

    // The views: the pane of each, laid out and painted from the engine.
    views::Pane& Pane(views::View v) { return views::PaneOf(m_dlg.m_views, v); }
    const views::Layout& LayOut(views::View v, int viewW, int viewH)
    {
        return Pane(v).LayOut(m_dlg.Engine(), v, viewW, viewH);
    }
    const platform::Surface& Paint(views::View v, const Rect& area) { return Pane(v).Paint(m_dlg.Engine(), v, area); }

    // The pointer over a view at a point of its scaled picture (contentX, contentY from the
    // picture's top-left; over false: it left the view), or a click there: the inspector's
    // readout and marks follow.
    void OnViewPointer(views::View v, int contentX, int contentY, bool over, bool click = false);
    const inspector::Inspector& Inspector() const { return m_inspector; }

    // The warnings area's text: the last road's warnings, one a line.
    std::string WarningsText() const;

    // IDialogHost: the parts every window shares.
    void ShowMessage(const std::string& text, BoxKind kind) final;
    void RunLongStep(const std::function<void()>& step) final;
    bool CancelRequested() final { return m_closeRequested.load(); }
    bool OffersToBuildPalettes() const final { return true; }
    void Warn(const std::string& text) final;

protected:
    // The toolkit's side.
    virtual void ShowBox(const std::string& text, BoxKind kind) = 0;
    // A box, picker or other modal window of this window is open.
    virtual bool BoxOpen() const = 0;
    virtual void WatchFiles(const std::vector<std::string>& paths) = 0;
    // Controls disabled (or enabled again), the progress shown, the wait cursor.
    virtual void ShowBusy(bool busy) = 0;
    // Runs the toolkit's events until Wake is called (from the worker thread).
    virtual void PumpUntilWoken() = 0;
    virtual void Wake() = 0;
    // On the worker thread, as a long step starts.
    virtual void LongStepStarted() {}
    // The palette field: the palette option (as --palette sets it) as the user sees and types it.
    virtual std::string PaletteText() = 0;
    virtual void ShowPalette(const std::string& path) = 0;
    // The warnings area; shown after every road and as each warning comes.
    virtual void ShowWarnings(const std::string& text) = 0;
    // After a road (the fields are shown already): the views laid out and painted again.
    virtual void RedrawViews() = 0;
    // The inspector's status line and the budget under the conversion status.
    virtual void ShowInspector(const std::string& /*readout*/, const std::string& /*budget*/) {}
    // The marks changed: the views painted again (their layout stays).
    virtual void RepaintViews() { RedrawViews(); }
    virtual void CloseWindow() = 0;

private:
    // What was typed into the palette field becomes the option the roads read.
    void TakePalette();
    void AfterRoad();
    void SetBusy(bool busy);
    void WatchLoadedFiles();
    void ShowMarks();

    CVarduneDlg m_dlg;
    bool m_busy = false;
    bool m_ending = false;
    // Set by a close while a step runs: asked from the worker, acted on when it is over.
    std::atomic<bool> m_closeRequested{false};
    // A quiet reload holds its boxes back: they are shown only if the load read.
    bool m_quiet = false;
    std::vector<std::pair<std::string, BoxKind>> m_heldMessages;
    inspector::Inspector m_inspector;
};
