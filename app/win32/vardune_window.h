#pragma once
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "app/dialog_layout.h"
#include "app/win32/live_reload.h"
#include "app/window_rules.h"

// The main window on Windows: dialog 102 as a native dialog built from the shared layout
// table, and the host of the dialog logic. It decides nothing itself: its controls go to
// the window rules, which run the dialog's handlers. Per-monitor DPI aware: the layout is
// scaled by the monitor's DPI.
class CVarduneWindow : public CWindowRules {
public:
    CVarduneWindow();
    ~CVarduneWindow() override;

    // Runs the dialog modally, the given paths filling the fields they fit (a picture loads at
    // once); returns IDOK or IDCANCEL as it ended.
    INT_PTR Run(const std::vector<std::string>& files);

    HWND Handle() const { return m_hwnd; }
    CLiveReload& LiveReload() { return m_liveReload; }
    // The window's pixels per 96: the scale of every place in the layout table.
    int Dpi() const { return m_dpi; }

    // IDialogHost: the controls by their numbers, message boxes, the common item dialog,
    // ShellExecuteW; the log in a viewer of its own (decoded, a button opens the file with
    // its program); a run's wait in the source status's place.
    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    void ShowWaiting(const std::string& text) override;
    bool ShowLog(const std::string& path) override;
    bool OpenPath(const std::string& path, ShowMode mode) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> PickFolder(const std::string& startFolder) override;
    std::optional<std::string> PickOpenFile(pickers::Kind kind, const std::string& startFolder) override;

protected:
    // CWindowRules
    void RedrawViews() override;
    void ShowWarnings(const std::string& text) override;
    std::string PaletteText() override;
    void ShowPalette(const std::string& path) override;
    // A worker's step: the controls disabled, the dialog's messages pumped until it posts.
    void ShowBusy(bool busy) override;
    void Wake() override;
    void PumpUntilWoken() override;
    void ShowBox(const std::string& text, BoxKind kind) override;
    bool BoxOpen() const override { return m_openBoxes > 0; }
    void WatchFiles(const std::vector<std::string>& paths) override { m_liveReload.Watch(paths); }
    void CloseWindow() override { PostMessageW(m_hwnd, WM_CLOSE, 0, 0); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void BuildControls();
    void AddAboutEntry();
    void OnCommand(int id, int code);
    void Place();
    void OnDpiChanged(int dpi, const RECT& suggested);
    void MinimumSize(MINMAXINFO& info) const;
    Rect Scaled(const Rect& r) const;
    void OnDropFiles(HDROP drop);
    void End(INT_PTR result);
    HWND Item(int id) const { return GetDlgItem(m_hwnd, id); }
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);

    CLiveReload m_liveReload;
    std::vector<std::string> m_startFiles;
    HWND m_hwnd = nullptr;
    HWND m_progress = nullptr;
    HWND m_waiting = nullptr;
    HWND m_logViewer = nullptr;
    HWND m_focusBeforeBusy = nullptr;
    HFONT m_font = nullptr; // owned: the dialog's own font is the template's
    HICON m_iconLarge = nullptr;
    HICON m_iconSmall = nullptr;
    int m_dpi = 96;
    int m_openBoxes = 0;
    struct Control {
        HWND hwnd;
        const layout::ControlRow* row;
    };
    std::vector<Control> m_controls;
};
