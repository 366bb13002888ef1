#include "app/win32/vardune_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <thread>

#include "app/dialog_layout.h"
#include "app/drop_routing.h"
#include "app/views.h"
#include "app/win32/about_box.h"
#include "app/win32/dialog_build.h"
#include "app/win32/resource_ids.h"
#include "platform/wide_win32.h"

using namespace layout;

namespace {

using Handler = void (*)(CVarduneDlg&);

struct ButtonHandler {
    int id;
    Handler handler;
};

// The window shows the boxes of a road; how it ended matters only to the command line.
constexpr ButtonHandler kButtonHandlers[] = {
    {1002, [](CVarduneDlg& d) { d.OnBrowseSrcBmp(); }},    {1005, [](CVarduneDlg& d) { d.OnConvertAndSave(); }},
    {1009, [](CVarduneDlg& d) { d.OnBrowseOutDir(); }},    {1015, [](CVarduneDlg& d) { d.OnBrowseFootingCsv(); }},
    {1016, [](CVarduneDlg& d) { d.OnViewCodeImage(); }},   {1019, [](CVarduneDlg& d) { d.OnAutoSet(); }},
    {1018, [](CVarduneDlg& d) { d.OnOpenOutDir(); }},      {1020, [](CVarduneDlg& d) { d.OnViewLog(); }},
    {1022, [](CVarduneDlg& d) { d.OnBrowsePresetBmp(); }},
};

constexpr int kLoadButton = 1003;
constexpr int kConvStatus = 1012;
constexpr int kSrcStatus = 1010;
constexpr int kPresetEdit = 1021;
constexpr int kViewIds[3] = {1000, 1004, 1007};
constexpr UINT_PTR kReloadTimer = 1;
constexpr UINT kStepDone = WM_APP + 1;

// Title bar with the system menu and a sizing border, no minimise or maximise box, a
// task-bar button of its own, visible when created; files may be dropped on it.
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_ACCEPTFILES;

Handler HandlerOf(int id)
{
    for (const auto& b : kButtonHandlers)
        if (b.id == id) return b.handler;
    return nullptr;
}

bool TakesInput(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::Button || kind == ControlKind::Check;
}

} // namespace

CVarduneWindow::CVarduneWindow()
    : m_dlg(*this), m_liveReload([this](bool quiet) { return ReloadFromDisk(quiet); }, [this] { return CanReload(); })
{
}

CVarduneWindow::~CVarduneWindow()
{
    if (m_iconLarge) DestroyIcon(m_iconLarge);
    if (m_iconSmall) DestroyIcon(m_iconSmall);
    if (m_font) DeleteObject(m_font);
}

INT_PTR CVarduneWindow::Run(const std::vector<std::string>& files)
{
    m_startFiles = files;
    const std::vector<DWORD> dialog = win32ui::MakeTemplate(kStyle, kExStyle, L"Vardune");
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()),
                                   nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CVarduneWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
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
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != kAboutCommand) return FALSE;
        if (!m_busy) {
            ++m_openBoxes;
            ShowAboutBox(m_hwnd);
            --m_openBoxes;
        }
        return TRUE;
    case WM_CLOSE:
        // The close button, Alt+F4 and the system menu's Close; while a step runs, once it is over.
        if (m_busy) {
            m_closeRequested = true;
            return TRUE;
        }
        m_dlg.OnClose();
        End(IDCANCEL);
        return TRUE;
    case WM_DRAWITEM: DrawView(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_TIMER:
        if (wParam == kReloadTimer) m_liveReload.Tick();
        return TRUE;
    case WM_SETCURSOR:
        if (!m_busy) return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    default: return FALSE;
    }
}

void CVarduneWindow::OnInitDialog()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    win32ui::SetClientSizeCentred(m_hwnd, DuToPxX(kDialogWidthDu), DuToPxY(kDialogHeightDu));

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    m_iconLarge = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    m_iconSmall = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_iconLarge));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_iconSmall));
    AddAboutEntry();
    m_font = win32ui::FitDialogFont(m_hwnd);
    BuildControls();

    m_dlg.OnInitDialog();
    FillFromPaths(m_startFiles, false);
    SetTimer(m_hwnd, kReloadTimer, CLiveReload::kPollMs, nullptr);
}

void CVarduneWindow::AddAboutEntry()
{
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (!menu) return;
    // Without minimise and maximise boxes their entries would only stand greyed.
    for (UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, platform::Widen(msg::Text(kAboutEntry)).c_str());
}

void CVarduneWindow::BuildControls()
{
    for (const ControlRow& c : kTemplate102) {
        Rect place = DuRect(c);
        // The views' fixed pixel rectangles replace their template places.
        if (c.id == 1000) place = CVarduneDlg::kSrcViewRect;
        if (c.id == 1004) place = CVarduneDlg::kConvViewRect;
        if (c.id == 1007) place = CVarduneDlg::kPalViewRect;
        HWND control = win32ui::AddControl(m_hwnd, c, place, m_font);
        if (c.tip != msg::Id::kNone) win32ui::AddTooltip(m_hwnd, control, msg::Text(c.tip));
    }
    // Shown in the conversion status's place while a long step runs.
    RECT status;
    GetWindowRect(Item(kConvStatus), &status);
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&status), 2);
    m_progress = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_MARQUEE, status.left, status.top,
                                 status.right - status.left, status.bottom - status.top, m_hwnd, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // The waiting message of a run that must wait for its folder, in the source status's place.
    RECT source;
    GetWindowRect(Item(kSrcStatus), &source);
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&source), 2);
    m_waiting = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, source.left, source.top,
                                source.right - source.left, source.bottom - source.top, m_hwnd, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_waiting, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

void CVarduneWindow::ShowWaiting(const std::string& text)
{
    SetWindowTextW(m_waiting, platform::Widen(text).c_str());
    ShowWindow(m_waiting, SW_SHOWNA);
    ShowWindow(Item(kSrcStatus), SW_HIDE);
}

void CVarduneWindow::CloseIfAsked()
{
    if (m_closeRequested.exchange(false)) PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
}

void CVarduneWindow::OnCommand(int id)
{
    if (m_busy) return;
    if (id == IDOK) { // Enter in a text field or on the check box: read the fields and end
        m_dlg.UpdateData(true);
        End(IDOK);
    } else if (id == IDCANCEL) { // Escape ends at once
        End(IDCANCEL);
    } else if (id == kLoadButton) {
        RunLoad();
    } else if (const Handler handler = HandlerOf(id)) {
        handler(m_dlg);
        RedrawViews();
    }
    CloseIfAsked();
}

void CVarduneWindow::End(INT_PTR result)
{
    m_ending = true;
    KillTimer(m_hwnd, kReloadTimer);
    m_liveReload.Watch({});
    EndDialog(m_hwnd, result);
}

// A load that read its files starts following them on disk.
void CVarduneWindow::RunLoad()
{
    if (m_dlg.OnLoad() == Outcome::Success) WatchLoadedFiles();
    RedrawViews();
}

void CVarduneWindow::RedrawViews()
{
    for (int id : kViewIds) InvalidateRect(Item(id), nullptr, FALSE);
}

void CVarduneWindow::DrawView(const DRAWITEMSTRUCT& item)
{
    const int index = item.CtlID == 1000 ? 0 : item.CtlID == 1004 ? 1 : 2;
    const platform::Surface* views[3] = {&m_dlg.SrcView(), &m_dlg.ConvView(), &m_dlg.PalView()};
    const platform::Surface& s = m_busy ? m_frozen[index] : *views[index];
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (s.width <= 0 || s.height <= 0 || s.pixels.size() < static_cast<std::size_t>(s.width) * s.height) return;
    // The surface keeps 0xFFRRGGBB: a top-down 32-bit DIB as it is.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = s.width;
    info.bmiHeader.biHeight = -s.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The largest whole number that shows the whole picture; COLORONCOLOR keeps pixels square and sharp.
    const int zoom = views::Zoom(s.width, s.height, item.rcItem.right - item.rcItem.left,
                                 item.rcItem.bottom - item.rcItem.top, 0);
    SetStretchBltMode(item.hDC, COLORONCOLOR);
    StretchDIBits(item.hDC, 0, 0, s.width * zoom, s.height * zoom, 0, 0, s.width, s.height, s.pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void CVarduneWindow::RunLongStep(const std::function<void()>& step)
{
    SetBusy(true);
    std::exception_ptr failure;
    bool done = false;
    std::thread worker([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        PostMessageW(m_hwnd, kStepDone, 0, 0);
    });
    // The window keeps painting and answering; its controls are disabled meanwhile.
    MSG msg;
    while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == m_hwnd && msg.message == kStepDone) {
            done = true;
            continue;
        }
        if (!IsDialogMessageW(m_hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    worker.join();
    SetBusy(false);
    if (failure) std::rethrow_exception(failure);
}

void CVarduneWindow::SetBusy(bool busy)
{
    if (busy) {
        m_focusBeforeBusy = GetFocus();
        m_frozen = {m_dlg.SrcView(), m_dlg.ConvView(), m_dlg.PalView()};
    }
    m_busy = busy;
    for (const ControlRow& c : kTemplate102)
        if (TakesInput(c.kind)) EnableWindow(Item(c.id), !busy);
    SendMessageW(m_progress, PBM_SETMARQUEE, busy, 30);
    ShowWindow(m_progress, busy ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Item(kConvStatus), busy ? SW_HIDE : SW_SHOWNA);
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
    if (!busy) {
        ShowWindow(m_waiting, SW_HIDE);
        ShowWindow(Item(kSrcStatus), SW_SHOWNA);
        if (m_focusBeforeBusy && IsWindow(m_focusBeforeBusy)) SetFocus(m_focusBeforeBusy);
        m_frozen = {};
        RedrawViews();
    }
}

bool CVarduneWindow::FillFromPaths(const std::vector<std::string>& paths, bool onPresetField)
{
    const std::vector<drop::DropFill> fills = drop::RouteDroppedPaths(paths, onPresetField);
    for (const drop::DropFill& fill : fills) {
        if (fill.field == drop::DropField::Palette) {
            m_dlg.UsePalette(fill.path);
            continue;
        }
        const int id = fill.field == drop::DropField::Source       ? 1001
                       : fill.field == drop::DropField::Preset     ? kPresetEdit
                       : fill.field == drop::DropField::FootingCsv ? 1014
                                                                   : 1008;
        SetText(id, fill.path);
    }
    return !fills.empty();
}

void CVarduneWindow::OnDropFiles(HDROP dropped)
{
    POINT at{};
    DragQueryPoint(dropped, &at);
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(dropped, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(dropped, i, nullptr, 0), L'\0');
        DragQueryFileW(dropped, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(platform::Narrow(path));
    }
    DragFinish(dropped);
    if (m_busy || m_openBoxes > 0) return;
    const bool onPreset = ChildWindowFromPointEx(m_hwnd, at, CWP_SKIPINVISIBLE) == Item(kPresetEdit);
    FillFromPaths(paths, onPreset);
}

bool CVarduneWindow::CanReload() const { return !m_busy && !m_ending && m_openBoxes == 0; }

bool CVarduneWindow::ReloadFromDisk(bool quiet)
{
    m_quiet = quiet;
    const bool read = m_dlg.OnLoad() == Outcome::Success;
    m_quiet = false;
    std::vector<std::pair<std::string, BoxKind>> held;
    held.swap(m_heldMessages);
    if (read) {
        for (const auto& [text, kind] : held) ShowMessage(text, kind);
        WatchLoadedFiles();
    }
    RedrawViews();
    return read;
}

void CVarduneWindow::WatchLoadedFiles()
{
    std::vector<std::string> paths;
    for (const std::string* path :
         {&m_dlg.Fields().m_strSrcBmp, &m_dlg.Fields().m_strPresetBmp, &m_dlg.Fields().m_strFootingCsv})
        if (!path->empty()) paths.push_back(*path);
    m_liveReload.Watch(paths);
}
