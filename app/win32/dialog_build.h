#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/dialog_layout.h"

// Dialogs built at run time from the shared layout table: an empty template in the dialog
// font, then one child window per row at the row's pixel rectangle.
namespace win32ui {

// The dialog font of both windows, as the template names it.
inline constexpr const wchar_t* kFontFace = L"MS UI Gothic";
inline constexpr WORD kFontPoints = 9;

// An in-memory template with no controls; DWORD-aligned as the dialog manager needs.
std::vector<DWORD> MakeTemplate(DWORD style, DWORD exStyle, const std::wstring& title);

// The dialog font at the largest pixel size, up to the template's 9 points at `dpi`, at which
// every label and the check box fit the room to their right. The caller owns it.
HFONT FitDialogFont(HWND dialog, int dpi);

// The client area made w x h pixels and the window centred over its owner (or the screen).
void SetClientSizeCentred(HWND dialog, int w, int h);

// A child control in `font` (none: the dialog's); labels and check boxes grow to their text.
HWND AddControl(HWND dialog, const layout::ControlRow& row, const Rect& place, HFONT font = nullptr,
                DWORD extraStyle = 0);

// The control's tooltip, from the dialog's one tooltip window (made on first use).
void AddTooltip(HWND dialog, HWND control, const std::string& text);

// Pixels the text needs in the window's font.
SIZE TextExtent(HWND window, const std::wstring& text);

} // namespace win32ui
