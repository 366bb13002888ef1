#pragma once
#include <windows.h>

#include <shellapi.h>

#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "app/DialogHost.h"
#include "app/VarduneDlg.h"
#include "app/win32/live_reload.h"

// The main window on Windows: dialog 102 as a native dialog built from the shared layout
// table, and the host of the dialog logic. It decides nothing itself; every button runs the
// matching handler of `CVarduneDlg`.
class CVarduneWindow : public IDialogHost {
public:
    CVarduneWindow();
    ~CVarduneWindow() override;
    CVarduneWindow(const CVarduneWindow&) = delete;
    CVarduneWindow& operator=(const CVarduneWindow&) = delete;

    // Runs the dialog modally, the given paths filling the fields they fit; returns IDOK or
    // IDCANCEL as it ended.
    INT_PTR Run(const std::vector<std::string>& files);

    HWND Handle() const { return m_hwnd; }
    CVarduneDlg& Dialog() { return m_dlg; }
    bool Busy() const { return m_busy; }
    CLiveReload& LiveReload() { return m_liveReload; }
    // Fills the fields that dropped or given paths fit; false when none fits.
    bool FillFromPaths(const std::vector<std::string>& paths, bool onPresetField);

    // IDialogHost
    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    void ShowMessage(const std::string& text, BoxKind kind) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool OffersToBuildPalettes() const override { return true; }
    std::optional<std::string> PickOpenFile(const std::string& defaultExt, const std::string& startFolder) override;
    std::optional<std::string> PickFolder(const std::string& startFolder) override;
    bool OpenPath(const std::string& path, ShowMode mode) override;
    // Off the UI thread, with the window repainting and its controls disabled meanwhile.
    void RunLongStep(const std::function<void()>& step) override;
    // In the source status's place until the wait is over.
    void ShowWaiting(const std::string& text) override;
    // The window's close during a wait gives the run up; the window then closes.
    bool CancelRequested() override { return m_closeRequested.load(); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void BuildControls();
    void AddAboutEntry();
    void OnCommand(int id);
    void DrawView(const DRAWITEMSTRUCT& item);
    void RunLoad();
    void RedrawViews();
    void SetBusy(bool busy);
    bool CanReload() const;
    bool ReloadFromDisk(bool quiet);
    void WatchLoadedFiles();
    void OnDropFiles(HDROP drop);
    void End(INT_PTR result);
    void CloseIfAsked();
    HWND Item(int id) const { return GetDlgItem(m_hwnd, id); }
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);

    CVarduneDlg m_dlg;
    CLiveReload m_liveReload;
    std::vector<std::string> m_startFiles;
    HWND m_hwnd = nullptr;
    HWND m_progress = nullptr;
    HWND m_waiting = nullptr;
    // Set by a close while a step runs: asked from the worker, acted on when it is over.
    std::atomic<bool> m_closeRequested{false};
    HWND m_focusBeforeBusy = nullptr;
    HFONT m_font = nullptr; // owned: the dialog's own font is the template's
    HICON m_iconLarge = nullptr;
    HICON m_iconSmall = nullptr;
    bool m_busy = false;
    bool m_ending = false;
    int m_openBoxes = 0;
    // A quiet reload holds its boxes back: they are shown only if the load read.
    bool m_quiet = false;
    std::vector<std::pair<std::string, BoxKind>> m_heldMessages;
    // What the views show while a step may be changing the surfaces.
    std::array<platform::Surface, 3> m_frozen;
};
