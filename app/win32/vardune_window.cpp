/*
 * Runs the program's main window as a modal dialog whose controls are made from the layout table
 * once the window exists. Run passes the object to DialogProc, which stores it with the window and
 * hands each later message to OnMessage. Place derives the positions from the table, the window's
 * size and m_dpi, so m_dpi and the font must be set before controls are built or moved. During a
 * long step ShowBusy disables the inputs and PumpUntilWoken keeps messages flowing until Wake
 * posts the end. The ways out of the dialog meet in End.
 */
#include "app/win32/vardune_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "app/dialog_layout.h"
#include "app/win32/about_box.h"
#include "app/win32/dialog_build.h"
#include "app/win32/resource_ids.h"
#include "app/win32/view_window.h"
#include "platform/wide_win32.h"

using namespace layout;

namespace {

constexpr UINT_PTR kReloadTimer = 1;
// Private messages start at WM_APP because the dialog manager uses numbers from the WM_USER range
// itself.
constexpr UINT kStepDone = WM_APP + 1;
constexpr UINT kOpenGivenFiles = WM_APP + 2;

// Title bar with the system menu and a sizing border, no minimise or maximise box, a
// task-bar button of its own, visible when created; files may be dropped on it.
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER;
// MinimumSize computes the frame from these same two styles, so a style changed only in the
// template would give a wrong smallest size.
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_ACCEPTFILES;

// The kinds ShowBusy disables during a step; labels and views stay enabled.
bool TakesInput(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::Button || kind == ControlKind::Check
           || kind == ControlKind::Combo;
}

// The monitor's DPI where the system says it (Windows 10 and later), else the screen's.
int DpiOf(HWND hwnd)
{
    using GetDpi = UINT(WINAPI*)(HWND);
    // Looked up at run time, once: a direct import would keep the program from starting on a
    // Windows whose user32.dll lacks the function.
    static const auto get = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get) return static_cast<int>(get(hwnd));
    HDC dc = GetDC(hwnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(hwnd, dc);
    return dpi > 0 ? dpi : 96;
}

} // namespace

// Both callbacks hold `this`, so the object must stay at the address where it was built.
CVarduneWindow::CVarduneWindow()
    : m_liveReload([this](bool quiet) { return ReloadFromDisk(quiet); }, [this] { return CanReload(); })
{
}

// Run has returned by now and the window is gone, so nothing still draws with these. WM_SETICON
// and WM_SETFONT do not take ownership, which leaves the freeing to this class.
CVarduneWindow::~CVarduneWindow()
{
    if (m_iconLarge) DestroyIcon(m_iconLarge);
    if (m_iconSmall) DestroyIcon(m_iconSmall);
    if (m_font) DeleteObject(m_font);
}

// Blocks until End calls EndDialog and returns the value given there, IDOK or IDCANCEL. The files
// are kept in a member because they are opened later, from a posted message.
INT_PTR CVarduneWindow::Run(const std::vector<std::string>& files)
{
    m_startFiles = files;
    const std::vector<DWORD> dialog = win32ui::MakeTemplate(kStyle, kExStyle, L"Vardune");
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()),
                                   nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CVarduneWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The messages that come before WM_INITDIALOG find no object and get FALSE, the default
    // handling. m_hwnd is set here because OnInitDialog already works with it.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        reinterpret_cast<CVarduneWindow*>(lParam)->m_hwnd = hwnd;
    }
    auto* self = reinterpret_cast<CVarduneWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self ? self->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR CVarduneWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case kOpenGivenFiles: OpenPaths(m_startFiles, drop::Target::CommandLine); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a command for itself, so they are masked off:
        // 0xF063 compares as 0xF060, which is SC_CLOSE. kAboutCommand must therefore have those
        // bits clear.
        if ((wParam & 0xFFF0) != kAboutCommand) return FALSE;
        if (!Busy()) {
            ++m_openBoxes;
            ShowAboutBox(m_hwnd);
            --m_openBoxes;
        }
        return TRUE;
    case WM_CLOSE:
        // The close button, Alt+F4 and the system menu's Close; while a step runs, once it is over.
        if (!AskClose()) return TRUE;
        Dialog().OnClose();
        End(IDCANCEL);
        return TRUE;
    case WM_SIZE: Place(); return TRUE;
    case WM_GETMINMAXINFO: MinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return TRUE;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_TIMER:
        if (wParam == kReloadTimer) m_liveReload.Tick();
        return TRUE;
    case WM_SETCURSOR:
        if (!Busy()) return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // A dialog procedure's TRUE only says the message was handled; the result itself goes
        // through DWLP_MSGRESULT. Without it the child under the mouse would put its own cursor
        // back.
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    default: return FALSE;
    }
}

void CVarduneWindow::OnInitDialog()
{
    // Registers the progress bar's class, which BuildControls needs.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    // Comes first because the sizes, the font and the control places below all scale by it.
    m_dpi = DpiOf(m_hwnd);
    win32ui::SetClientSizeCentred(m_hwnd, MulDiv(DuToPxX(kDialogWidthDu), m_dpi, 96),
                                  MulDiv(DuToPxY(kWindowHeightDu), m_dpi, 96));

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Loaded without LR_SHARED, so both icons belong to this object and its destructor destroys
    // them.
    m_iconLarge = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    m_iconSmall = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_iconLarge));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_iconSmall));
    AddAboutEntry();
    // The font is made before the controls, which are given it when created; Place can only run
    // after them.
    m_font = win32ui::FitDialogFont(m_hwnd, m_dpi);
    BuildControls();
    Place();

    Dialog().OnInitDialog();
    // Once the window stands: a given picture then loads with the window showing its progress.
    PostMessageW(m_hwnd, kOpenGivenFiles, 0, 0);
    SetTimer(m_hwnd, kReloadTimer, CLiveReload::kPollMs, nullptr);
}

void CVarduneWindow::AddAboutEntry()
{
    // FALSE gives the window its own copy of the system menu, so the changes touch no other
    // window. The new entry comes back as WM_SYSCOMMAND in OnMessage.
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (!menu) return;
    // Without minimise and maximise boxes their entries would only stand greyed.
    for (UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, platform::Widen(msg::Text(kAboutEntry)).c_str());
}

void CVarduneWindow::BuildControls()
{
    const auto add = [this](const ControlRow& c) {
        // Creation order becomes the tab order, and the moves in Place keep it with SWP_NOZORDER.
        const Rect place = Scaled(TemplatePlace(c));
        HWND control = c.kind == ControlKind::View ? win32ui::CreateView(m_hwnd, c.id, place, *this, ViewOf(c.id))
                                                   : win32ui::AddControl(m_hwnd, c, place, m_font);
        if (c.kind == ControlKind::Combo)
            for (int choice = 0; choice < views::kChoiceCount; ++choice) {
                SendMessageW(control, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(platform::Widen(views::ChoiceText(choice)).c_str()));
                SendMessageW(control, CB_SETCURSEL, 0, 0);
            }
        // Without SS_NOTIFY a static control lets the mouse through to the dialog, and its tooltip
        // would not appear.
        if (c.id == kWarnings) SetWindowLongPtrW(control, GWL_STYLE, GetWindowLongPtrW(control, GWL_STYLE) | SS_NOTIFY);
        if (c.tip != msg::Id::kNone) win32ui::AddTooltip(m_hwnd, control, msg::Text(c.tip));
        // Keeps the address of the table's row, not a copy. The loops below therefore take the
        // rows by reference, and the tables must outlive the window.
        m_controls.push_back({control, &c});
    };
    for (const ControlRow& c : kTemplate102) add(c);
    for (const ControlRow& c : kExtraRows) add(c);
    // Shown in the conversion status's place while a long step runs, and the waiting message
    // of a run that must wait for its folder in the source status's place.
    m_progress = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_MARQUEE, 0, 0, 0, 0, m_hwnd, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    m_waiting = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, m_hwnd, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_waiting, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

Rect CVarduneWindow::Scaled(const Rect& r) const
{
    // The edges are scaled, not the widths, so neighbours that share an edge still meet after
    // rounding: at 120 DPI an edge at 10 becomes 13 for both.
    return {MulDiv(r.left, m_dpi, 96), MulDiv(r.top, m_dpi, 96), MulDiv(r.right, m_dpi, 96),
            MulDiv(r.bottom, m_dpi, 96)};
}

// Every control at its place for how much larger than its smallest the window is, in the
// table's 96-DPI pixels, then scaled by the monitor's DPI.
void CVarduneWindow::Place()
{
    if (!m_progress) return; // a size message while the controls are being made
    RECT client;
    GetClientRect(m_hwnd, &client);
    // The client size is taken back to 96-DPI pixels before the table's size is subtracted: at 144
    // DPI a width of 1200 counts as 800. A window smaller than the table gives 0, so controls
    // never move closer than designed.
    const int dx = std::max(MulDiv(client.right, 96, m_dpi) - DuToPxX(kDialogWidthDu), 0);
    const int dy = std::max(MulDiv(client.bottom, 96, m_dpi) - DuToPxY(kWindowHeightDu), 0);
    // Room for the controls and the two overlays, m_progress and m_waiting, which are not in
    // m_controls.
    HDWP moves = BeginDeferWindowPos(static_cast<int>(m_controls.size()) + 2);
    for (const Control& c : m_controls) {
        Rect r = Scaled(Placed(*c.row, dx, dy));
        if (c.row->kind == ControlKind::Label || c.row->kind == ControlKind::Check) {
            // Labels and check boxes only grow: one 80 wide whose text needs 95 gets 95, one whose
            // text needs 60 stays at 80. A check box also needs room for its square and a gap.
            SIZE need = win32ui::TextExtent(c.hwnd, platform::Widen(msg::Text(c.row->caption)));
            if (c.row->kind == ControlKind::Check) need.cx += GetSystemMetrics(SM_CXMENUCHECK) + 6;
            r.right = std::max<int>(r.right, r.left + need.cx);
            r.bottom = std::max<int>(r.bottom, r.top + need.cy);
        }
        // A combo box's window height includes its drop-down list, so 20 pixels in the table
        // become 200 here; the closed field keeps its own height.
        const int height = c.row->kind == ControlKind::Combo ? r.Height() * 10 : r.Height();
        // Each call may return a different handle, so the result has to replace `moves`.
        moves = DeferWindowPos(moves, c.hwnd, nullptr, r.left, r.top, r.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
        // The progress bar and the waiting message follow the status fields whose places they
        // take.
        if (c.row->id == 1012 || c.row->id == 1010)
            moves = DeferWindowPos(moves, c.row->id == 1012 ? m_progress : m_waiting, nullptr, r.left, r.top, r.Width(),
                                   r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EndDeferWindowPos(moves);
    RedrawViews();
}

void CVarduneWindow::MinimumSize(MINMAXINFO& info) const
{
    RECT r{0, 0, MulDiv(DuToPxX(kDialogWidthDu), m_dpi, 96), MulDiv(DuToPxY(kWindowHeightDu), m_dpi, 96)};
    // The limit is for the whole window, so the frame is added around the smallest client area; at
    // that size dx and dy in Place are 0.
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    info.ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
}

// Moved to a monitor of another DPI: the font and every place scaled again, the window where
// the system suggests.
void CVarduneWindow::OnDpiChanged(int dpi, const RECT& suggested)
{
    m_dpi = dpi > 0 ? dpi : 96;
    // The old font is deleted only after the controls have the new one, since they would otherwise
    // draw with a deleted handle.
    HFONT old = m_font;
    m_font = win32ui::FitDialogFont(m_hwnd, m_dpi);
    for (const Control& c : m_controls) SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    SendMessageW(m_waiting, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    if (old) DeleteObject(old);
    SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos sends WM_SIZE only when the size changes; this call covers the case where it
    // does not.
    Place();
}

// Stands in for the source status until ShowBusy(false) swaps the two back.
void CVarduneWindow::ShowWaiting(const std::string& text)
{
    SetWindowTextW(m_waiting, platform::Widen(text).c_str());
    ShowWindow(m_waiting, SW_SHOWNA);
    ShowWindow(Item(1010), SW_HIDE);
}

void CVarduneWindow::OnCommand(int id, int code)
{
    if (Busy()) return;
    if (id == kZoomSource || id == kZoomChip || id == kZoomPalette) {
        if (code == CBN_SELCHANGE) OnControl(id, static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)));
        return;
    }
    // BN_CLICKED is 0, the code that Enter and Escape also carry when the dialog manager turns
    // them into IDOK and IDCANCEL. STN_CLICKED is 0 as well, so a click on the warnings label goes
    // on to OnControl.
    if (code != BN_CLICKED) return;
    if (id == IDOK) { // Enter in a text field or on the check box: read the fields and end
        Dialog().UpdateData(true);
        End(IDOK);
    } else if (id == IDCANCEL) { // Escape ends at once
        End(IDCANCEL);
    } else {
        OnControl(id);
    }
}

// The timer stops first so that no reload starts while closing, and the viewer goes while the
// object its callback points to still exists. EndDialog only marks the dialog as ended; it is
// destroyed once the modal loop has control again.
void CVarduneWindow::End(INT_PTR result)
{
    Ending();
    KillTimer(m_hwnd, kReloadTimer);
    if (m_logViewer) DestroyWindow(m_logViewer);
    EndDialog(m_hwnd, result);
}

void CVarduneWindow::RedrawViews()
{
    for (int id : {1000, 1004, 1007}) win32ui::RefreshView(Item(id));
}

std::string CVarduneWindow::PaletteText() { return Text(kPaletteEdit); }

void CVarduneWindow::ShowPalette(const std::string& path)
{
    // Writing the same text again would throw the caret back to the start of the field.
    if (Text(kPaletteEdit) != path) SetText(kPaletteEdit, path);
}

void CVarduneWindow::ShowWarnings(const std::string& text)
{
    SetText(kWarnings, text);
    // An empty text brings the general tip back in place of the last warnings.
    win32ui::AddTooltip(m_hwnd, Item(kWarnings), text.empty() ? msg::kTipWarnings : text);
}

// Posting only queues the message, so a worker thread can call this without waiting, and a wake
// sent before the pump starts is still found there.
void CVarduneWindow::Wake() { PostMessageW(m_hwnd, kStepDone, 0, 0); }

// The window keeps painting and answering while the worker runs; its controls are disabled.
void CVarduneWindow::PumpUntilWoken()
{
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the wait.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == m_hwnd && msg.message == kStepDone) return;
        // This loop stands in for the dialog's own, so it has to offer the messages to the dialog
        // manager itself for Tab and the other dialog keys to work.
        if (!IsDialogMessageW(m_hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void CVarduneWindow::ShowBusy(bool busy)
{
    // Remembered before the controls are disabled, because a disabled control cannot keep the
    // keyboard focus.
    if (busy) m_focusBeforeBusy = GetFocus();
    for (const Control& c : m_controls)
        if (TakesInput(c.row->kind)) EnableWindow(c.hwnd, !busy);
    SendMessageW(m_progress, PBM_SETMARQUEE, busy, 30);
    ShowWindow(m_progress, busy ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Item(1012), busy ? SW_HIDE : SW_SHOWNA);
    // Set at once, as WM_SETCURSOR comes only when the mouse next moves.
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
    if (busy) return;
    ShowWindow(m_waiting, SW_HIDE);
    ShowWindow(Item(1010), SW_SHOWNA);
    // Only after the controls are enabled again, since a disabled window cannot take the focus.
    if (m_focusBeforeBusy && IsWindow(m_focusBeforeBusy)) SetFocus(m_focusBeforeBusy);
    RedrawViews();
}

void CVarduneWindow::OnDropFiles(HDROP dropped)
{
    POINT at{};
    DragQueryPoint(dropped, &at);
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(dropped, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The first call gives the length without the terminator, the second wants the buffer size
        // with it: 12 characters are asked for as 13, and the terminator lands on the string's
        // own.
        std::wstring path(DragQueryFileW(dropped, i, nullptr, 0), L'\0');
        DragQueryFileW(dropped, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(platform::Narrow(path));
    }
    // Frees the drop's memory before the early return below, so a drop that is ignored is released
    // too.
    DragFinish(dropped);
    if (BoxOpen()) return;
    // Hidden children are skipped because the overlays lie on the same places as the status
    // fields. A point on no listed field counts as a drop on the window.
    const HWND under = ChildWindowFromPointEx(m_hwnd, at, CWP_SKIPINVISIBLE);
    const drop::Target target = under == Item(1021)           ? drop::Target::PresetField
                                : under == Item(1001)         ? drop::Target::SourceField
                                : under == Item(kPaletteEdit) ? drop::Target::PaletteField
                                                              : drop::Target::Window;
    OpenPaths(paths, target);
}
