/*
 * Shows a log in a modeless window: a read-only edit control with an optional note above it and
 * two buttons below. ShowLogViewer makes the window when it is given none that still exists, then
 * writes the path, the callback and the texts into it and lays it out. What the buttons need hangs
 * from the window's user data: Make allocates it, ViewerProc reads it and frees it with the
 * window.
 */
#include "app/win32/log_viewer.h"

#include <memory>

#include "platform/wide_win32.h"
#include "text/messages.h"

namespace win32ui {

namespace {

constexpr wchar_t kClass[] = L"VarduneLogViewer";
constexpr int kText = 1;
constexpr int kOpen = 2;
constexpr int kClose = 3;
constexpr int kNote = 4;

struct Viewer {
    std::string path;
    std::function<void(const std::string&)> open;
};

// Null until Make has stored the record, so the messages sent during creation find none; callers
// that can run then have to test it.
Viewer* ViewerOf(HWND hwnd) { return reinterpret_cast<Viewer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The note (when there is one) over the text, the two buttons under it at the right.
void Lay(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const int button = 28;
    const int note = IsWindowVisible(GetDlgItem(hwnd, kNote)) ? 36 : 0;
    MoveWindow(GetDlgItem(hwnd, kNote), 4, 2, r.right - 8, note - 4, TRUE);
    // With a client area 400 high and a note shown, the text starts at 36 and is 400 - 36 - 28 - 8
    // = 328 high; without the note it is 364.
    MoveWindow(GetDlgItem(hwnd, kText), 0, note, r.right, r.bottom - note - button - 8, TRUE);
    MoveWindow(GetDlgItem(hwnd, kClose), r.right - 98, r.bottom - button - 4, 90, button, TRUE);
    // Open ends at right - 106 and Close starts at right - 98, which leaves 8 pixels between them.
    MoveWindow(GetDlgItem(hwnd, kOpen), r.right - 306, r.bottom - button - 4, 200, button, TRUE);
}

LRESULT CALLBACK ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Viewer* v = ViewerOf(hwnd);
    switch (message) {
    case WM_SIZE: Lay(hwnd); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kOpen && v) v->open(v->path);
        if (LOWORD(wParam) == kClose) DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // The last message a window gets, so nothing can need the record afterwards.
    case WM_NCDESTROY:
        delete v;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND Make(HWND owner, HFONT font)
{
    // The static runs the registration on the first call only; registering the same class name
    // twice would fail.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ViewerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND hwnd = CreateWindowExW(0, kClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 420, owner,
                                nullptr, instance, nullptr);
    const auto child = [&](const wchar_t* cls, const std::string& text, DWORD style, int id, DWORD ex) {
        HWND c = CreateWindowExW(ex, cls, platform::Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                 hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    };
    child(L"EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, kText,
          WS_EX_CLIENTEDGE);
    child(L"BUTTON", msg::kLogViewerOpen, BS_PUSHBUTTON | WS_TABSTOP, kOpen, 0);
    child(L"BUTTON", msg::kLogViewerClose, BS_PUSHBUTTON | WS_TABSTOP, kClose, 0);
    child(L"STATIC", "", SS_LEFT | SS_NOPREFIX, kNote, 0);
    // The record starts empty; ShowLogViewer fills it before a button click can be dispatched.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Viewer));
    Lay(hwnd);
    return hwnd;
}

// The edit control wants CR LF between lines; the log already has them.
std::wstring WithCrLf(const std::string& utf8)
{
    // Only a bare LF gets a CR: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is.
    std::wstring out;
    for (wchar_t ch : platform::Widen(utf8)) {
        if (ch == L'\n' && (out.empty() || out.back() != L'\r')) out += L'\r';
        out += ch;
    }
    return out;
}

} // namespace

HWND ShowLogViewer(HWND owner, HWND viewer, const std::string& path, const LogView& view, HFONT font,
                   const std::function<void(const std::string&)>& open)
{
    // The caller may pass the handle of a viewer the user has closed; a new one is made then, so
    // the returned handle has to replace the kept one.
    if (!viewer || !IsWindow(viewer)) viewer = Make(owner, font);
    Viewer* v = ViewerOf(viewer);
    v->path = path;
    v->open = open;
    SetWindowTextW(viewer, platform::Widen(msg::Format(msg::kLogViewerTitle, path.c_str())).c_str());
    SetWindowTextW(GetDlgItem(viewer, kText), WithCrLf(view.text).c_str());
    SetWindowTextW(GetDlgItem(viewer, kNote), platform::Widen(view.note).c_str());
    // Set before Lay, which reads the note's visibility to decide whether to leave room for it.
    ShowWindow(GetDlgItem(viewer, kNote), view.note.empty() ? SW_HIDE : SW_SHOWNA);
    Lay(viewer);
    ShowWindow(viewer, SW_SHOWNORMAL);
    SetForegroundWindow(viewer);
    return viewer;
}

} // namespace win32ui
