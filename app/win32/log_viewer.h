#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "app/log_view.h"

// The conversion log in a window of its own: CP932 on disk, shown decoded and read-only,
// with a button that hands the file to the desktop's program. Modeless; the owner keeps
// the handle and closes it when it ends.
namespace win32ui {

// Opens (or, given the viewer already open, fills again) the viewer of `path` with what was
// read of it (the text, and the note when its start was left out). `open` is the button's action.
HWND ShowLogViewer(HWND owner, HWND viewer, const std::string& path, const LogView& view, HFONT font,
                   const std::function<void(const std::string&)>& open);

} // namespace win32ui
