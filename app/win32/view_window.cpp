/*
 * Shows a picture that may be larger than its window, as a child window with its own scroll bars.
 * CreateView hangs a heap-allocated state on the window's user data, and the message procedure
 * reads it back for painting and resizing. RefreshView asks the rules for the picture's size and
 * turns it into scroll ranges. The scroll position lives in the bars themselves: Scroll moves it
 * and invalidates the window, and Paint reads it to choose the part of the picture to request.
 */
#include "app/win32/view_window.h"

#include <algorithm>

#include "app/window_rules.h"

namespace win32ui {

namespace {

constexpr wchar_t kViewClass[] = L"VarduneView";

struct ViewState {
    CWindowRules* rules;
    views::View view;
    views::Layout layout;
};

// Null until CreateView stores the state, so messages sent during CreateWindowExW find none, and
// null again once WM_NCDESTROY clears the slot. Callers must test it.
ViewState* StateOf(HWND hwnd) { return reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

int ScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(hwnd, bar, &info);
    return info.nPos;
}

// The maximum is inclusive, hence content - 1. With content 600 and page 400 the range is 0 to 599
// and the last reachable position is 200; when the page covers the whole range, Windows hides the
// bar.
void SetRange(HWND hwnd, int bar, int content, int page)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = std::max(content - 1, 0);
    info.nPage = static_cast<UINT>(std::max(page, 0));
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

void Scroll(HWND hwnd, int bar, int code, int line)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd, bar, &info);
    int pos = info.nPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    // The 32-bit track position is read here because the one packed into wParam has just 16 bits.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
    }
    // The new position may lie outside the range: SetScrollInfo clamps it. SB_BOTTOM asks for 599
    // in a 600-pixel picture with a page of 400 and ends at 200.
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd, ViewState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const int x = ScrollPos(hwnd, SB_HORZ);
    const int y = ScrollPos(hwnd, SB_VERT);
    const platform::Surface& frame = s.rules->Paint(s.view, {x, y, x + client.right, y + client.bottom});
    // Black stays wherever the frame does not cover the client area, and everywhere when the frame
    // is empty.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (frame.width > 0 && frame.height > 0) {
        // The frame keeps 0xFFRRGGBB: a top-down 32-bit DIB as it is, one to one.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = frame.width;
        // A negative height marks the rows as top-down; a positive one would show the picture
        // upside down.
        info.bmiHeader.biHeight = -frame.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.width), static_cast<DWORD>(frame.height), 0, 0, 0,
                          static_cast<UINT>(frame.height), frame.pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ViewState* s = StateOf(hwnd);
    switch (message) {
    case WM_PAINT:
        // Without a state the default procedure takes the message and validates the window, so
        // WM_PAINT does not keep coming back.
        if (!s) break;
        Paint(hwnd, *s);
        return 0;
    // Claims the background as erased: Paint fills the client area itself, and erasing first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        if (s) RefreshView(hwnd);
        return 0;
    case WM_HSCROLL: Scroll(hwnd, SB_HORZ, LOWORD(wParam), 16); return 0;
    case WM_VSCROLL: Scroll(hwnd, SB_VERT, LOWORD(wParam), 16); return 0;
    case WM_MOUSEWHEEL:
        Scroll(hwnd, SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 48);
        return 0;
    case WM_NCDESTROY:
        // The window owns its state, and this is the last message it gets, so no later one can
        // need it.
        delete s;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterOnce()
{
    // The static's initializer runs on the first call alone, so further views do not register the
    // class again.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ViewProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kViewClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

HWND CreateView(HWND dialog, int id, const Rect& place, CWindowRules& rules, views::View view)
{
    RegisterOnce();
    HWND hwnd = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, place.left,
                                place.top, place.Width(), place.Height(), dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // The state must be attached before RefreshView, which returns at once without one. It keeps a
    // bare pointer to the rules, so they must outlive the window.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ViewState{&rules, view, {}}));
    RefreshView(hwnd);
    return hwnd;
}

void RefreshView(HWND hwnd)
{
    ViewState* s = StateOf(hwnd);
    if (!s) return;
    // Fit is judged on the whole view; scroll bars come only when the picture is larger.
    RECT whole;
    // The window rectangle, unlike the client area, stays the same when a bar appears. Showing a
    // bar sends WM_SIZE and re-enters here, and the same measurements let that settle.
    GetWindowRect(hwnd, &whole);
    s->layout = s->rules->LayOut(s->view, whole.right - whole.left, whole.bottom - whole.top);
    const bool wide = s->layout.contentW > whole.right - whole.left;
    const bool tall = s->layout.contentH > whole.bottom - whole.top;
    // A bar takes its thickness from the other direction's page. For a 600 x 500 picture in a 400
    // x 400 view with 17-pixel bars, both pages are 383, so the positions reach 217 and 117.
    const int w = whole.right - whole.left - (tall ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int h = whole.bottom - whole.top - (wide ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    SetRange(hwnd, SB_HORZ, s->layout.contentW, w);
    SetRange(hwnd, SB_VERT, s->layout.contentH, h);
    InvalidateRect(hwnd, nullptr, FALSE);
}

} // namespace win32ui
