#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The conversion log in a window of its own: CP932 on disk, shown decoded and read-only,
// with a button that hands the file to the desktop's program. Modeless; the owner keeps
// the handle and closes it when it ends.
namespace win32ui {

// Opens (or, given the viewer already open, fills again) the viewer of `path`; nullptr when
// the file cannot be read. `open` is the button's action.
HWND ShowLogViewer(HWND owner, HWND viewer, const std::string& path, HFONT font,
                   const std::function<void(const std::string&)>& open);

} // namespace win32ui
