/*
 * Builds the About box in code and runs it modally. ShowAboutBox passes a template without
 * controls to Windows and returns once AboutProc has ended the dialog. AboutProc adds the icon,
 * text and button on WM_INITDIALOG, at places converted from dialog units to pixels.
 */
#include "app/win32/about_box.h"

#include <vector>

#include "app/dialog_layout.h"
#include "app/win32/dialog_build.h"
#include "app/win32/resource_ids.h"
#include "platform/wide_win32.h"
#include "vardune_version.h"

using namespace layout;

namespace {

INT_PTR CALLBACK AboutProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The template's size is zero, so the window gets its real one here.
        win32ui::SetClientSizeCentred(hwnd, DuToPxX(kAboutWidthDu), DuToPxY(kAboutHeightDu));
        const Rect iconPlace = DuRect(kAboutIcon);
        HWND icon = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, iconPlace.left, iconPlace.top,
                                    iconPlace.Width(), iconPlace.Height(), hwnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ABOUT_ICON)),
                                    GetModuleHandleW(nullptr), nullptr);
        SendMessageW(icon, STM_SETICON,
                     reinterpret_cast<WPARAM>(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))),
                     0);
        Rect textPlace = DuRect(kAboutText);
        textPlace.bottom += 2;
        HWND text = win32ui::AddControl(hwnd, kAboutText, textPlace);
        SetWindowLongPtrW(text, GWLP_ID, IDC_ABOUT_TEXT);
        SetWindowTextW(text, platform::Widen(std::string(msg::Text(kAboutText.caption)) + VARDUNE_VERSION).c_str());
        win32ui::AddControl(hwnd, kAboutOk, DuRect(kAboutOk), nullptr, BS_DEFPUSHBUTTON);
        return TRUE;
    }
    case WM_COMMAND:
        // The dialog manager sends Enter as IDOK and Esc as IDCANCEL, and the caption's close
        // button also ends up as IDCANCEL, so these close the box like a click on the button.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

void ShowAboutBox(HWND owner)
{
    // The vector owns the template's memory and has to live through the call below.
    const std::vector<DWORD> dialog = win32ui::MakeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                                                            platform::Widen(msg::Text(kAboutTitle)));
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), owner,
                            AboutProc, 0);
}
