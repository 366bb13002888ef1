#pragma once
#include <windows.h>

#include <functional>

namespace selftest {

// The inspector over the large stage the window has loaded (its source view at Fit);
// `pump` lets the window paint. Leaves the view at Fit and the toggles off.
void CheckInspector(HWND window, const std::function<void()>& pump);

} // namespace selftest
