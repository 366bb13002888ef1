/*
 * Builds Win32 dialogs from layout rows. MakeTemplate makes an in-memory template with only
 * styles, a title and a font; once the dialog exists, SetClientSizeCentred sizes it and AddControl
 * creates a control for a row. FitDialogFont looks for the largest font at which the label and
 * check captions of its two tables fit, and AddControl takes such a font or falls back on the
 * dialog's own. AddTooltip shares one tooltip window per dialog, found again through a window
 * property.
 */
#include "app/win32/dialog_build.h"

#include <algorithm>
#include <cstring>

#include <commctrl.h>

#include "platform/wide_win32.h"
#include "text/messages.h"

namespace win32ui {

namespace {

// The closing zero is part of the template format: Windows reads the next field right after it.
void Append(std::vector<WORD>& words, const std::wstring& text)
{
    for (wchar_t ch : text) words.push_back(static_cast<WORD>(ch));
    words.push_back(0);
}

struct ClassAndStyle {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle;
};

ClassAndStyle StyleOf(layout::ControlKind kind)
{
    using layout::ControlKind;
    switch (kind) {
    case ControlKind::View: return {L"STATIC", SS_OWNERDRAW, 0};
    // SS_NOPREFIX keeps an ampersand in the text; without it the static would drop the sign and
    // underline the next letter.
    case ControlKind::Status:
    case ControlKind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::Edit: return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::Check: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::Combo: return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    }
    return {L"STATIC", 0, 0};
}

} // namespace

std::vector<DWORD> MakeTemplate(DWORD style, DWORD exStyle, const std::wstring& title)
{
    std::vector<WORD> words;
    DLGTEMPLATE head{};
    // DS_SETFONT tells Windows that a point size and a face name follow the title. The control
    // count in the header stays 0, so nothing is expected after them.
    head.style = style | DS_SETFONT;
    head.dwExtendedStyle = exStyle;
    words.resize(sizeof head / sizeof(WORD));
    std::memcpy(words.data(), &head, sizeof head);
    words.push_back(0); // no menu
    words.push_back(0); // the dialog class
    Append(words, title);
    words.push_back(kFontPoints);
    Append(words, kFontFace);
    // A template must start on a DWORD boundary, which a vector of WORDs does not promise.
    // Rounding up keeps an odd last word: 31 words take 16 DWORDs.
    std::vector<DWORD> aligned((words.size() + 1) / 2);
    std::memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
    return aligned;
}

void SetClientSizeCentred(HWND dialog, int w, int h)
{
    RECT r{0, 0, w, h};
    // Adds the frame and caption around the client area, which moves left and top below zero; the
    // window's size is therefore taken as differences.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    RECT area;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner) GetWindowRect(owner, &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A dialog wider than its area would start left of it: 400 in 300 gives an offset of -50, and
    // max puts it back at the area's left edge. The same holds for the top.
    const int x = std::max<int>(area.left, area.left + (area.right - area.left - width) / 2);
    const int y = std::max<int>(area.top, area.top + (area.bottom - area.top - height) / 2);
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

int NeededWidth(HDC dc, const layout::ControlRow& row)
{
    const std::wstring caption = platform::Widen(msg::Text(row.caption));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    // A check box needs room for its box beside the text. AddControl adds the same amount when it
    // sizes the control, so the two sums have to stay equal.
    return size.cx + (row.kind == layout::ControlKind::Check ? GetSystemMetrics(SM_CXMENUCHECK) + 6 : 0);
}

} // namespace

HFONT FitDialogFont(HWND dialog, int dpi)
{
    HDC dc = GetDC(dialog);
    const int points = MulDiv(kFontPoints, dpi, 72);
    HFONT font = nullptr;
    // Shrinks one pixel at a time to two thirds of the nominal height: 9 points at 96 dpi would
    // try 12 down to 8. If no size fits, the smallest one tried is returned. The caller owns the
    // font and has to delete it.
    for (int pixels = points; pixels >= points * 2 / 3; --pixels) {
        if (font) DeleteObject(font);
        font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kFontFace);
        const HGDIOBJ old = SelectObject(dc, font);
        bool fits = true;
        const auto check = [&](const auto& rows) {
            for (const layout::ControlRow& row : rows)
                if (row.kind == layout::ControlKind::Label || row.kind == layout::ControlKind::Check)
                    fits &= NeededWidth(dc, row) <= MulDiv(layout::RoomToTheRight(row) - 2, dpi, 96);
        };
        check(layout::kTemplate102);
        check(layout::kExtraRows);
        // The font must leave the DC before the next round deletes it.
        SelectObject(dc, old);
        if (fits) break;
    }
    ReleaseDC(dialog, dc);
    return font;
}

SIZE TextExtent(HWND window, const std::wstring& text)
{
    SIZE size{0, 0};
    HDC dc = GetDC(window);
    // A fresh DC holds the system font, so the window's own is selected first; otherwise the
    // measured size would not match the text on screen.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

HWND AddControl(HWND dialog, const layout::ControlRow& row, const Rect& place, HFONT font, DWORD extraStyle)
{
    const ClassAndStyle cs = StyleOf(row.kind);
    const std::wstring caption = platform::Widen(msg::Text(row.caption));
    // Controls without a number of their own take the one Windows keeps for them.
    const int id = row.id != 0 ? row.id : -1;
    // A drop-down list's height is the list's; its closed box is as high as the font needs.
    const int height = row.kind == layout::ControlKind::Combo ? place.Height() * 10 : place.Height();
    HWND control = CreateWindowExW(cs.exStyle, cs.cls, caption.c_str(), WS_CHILD | WS_VISIBLE | cs.style | extraStyle,
                                   place.left, place.top, place.Width(), height, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    const WPARAM shown = font ? reinterpret_cast<WPARAM>(font) : SendMessageW(dialog, WM_GETFONT, 0, 0);
    // The font is set before the measuring below, since TextExtent asks the control for it.
    SendMessageW(control, WM_SETFONT, shown, FALSE);
    const bool grows = row.kind == layout::ControlKind::Label || row.kind == layout::ControlKind::Check;
    if (grows) {
        SIZE need = TextExtent(control, caption);
        if (row.kind == layout::ControlKind::Check) need.cx += GetSystemMetrics(SM_CXMENUCHECK) + 6;
        // The larger of place and text wins, so a control can outgrow its row but does not shrink
        // below it.
        SetWindowPos(control, nullptr, 0, 0, std::max<int>(place.Width(), need.cx),
                     std::max<int>(place.Height(), need.cy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return control;
}

void AddTooltip(HWND dialog, HWND control, const std::string& text)
{
    static constexpr wchar_t kTooltipProp[] = L"VarduneTooltip";
    auto tips = static_cast<HWND>(GetPropW(dialog, kTooltipProp));
    if (!tips) {
        // Created at the first tip and owned by the dialog, so Windows destroys it along with the
        // dialog.
        tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        if (!tips) return;
        SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400); // long tips wrap
        SetPropW(dialog, kTooltipProp, tips);
    }
    std::wstring wide = platform::Widen(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is named by the control's handle, and TTF_SUBCLASS lets the tooltip watch the
    // control's mouse messages itself, so the dialog need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool)); // a tip given again replaces its text
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace win32ui
