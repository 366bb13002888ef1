#pragma once
#include <windows.h>

#include <functional>

namespace selftest {

// The inspector over the large stage the window has loaded (its source view at Fit);
// `pump` lets the window paint. Leaves the view at Fit and the toggles off.
void CheckInspector(HWND window, const std::function<void()>& pump);

// For the screenshot: the grid and new-pattern marks on and the source view's pixel (x, y)
// pointed at and clicked (on), or the pointer gone and the marks off again.
void ShowInspectorAtWork(HWND window, bool on, int x, int y);

} // namespace selftest
