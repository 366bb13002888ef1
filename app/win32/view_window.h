#pragma once
#include <windows.h>

#include "app/views.h"

class CWindowRules;

// A picture view on Windows: a child window that paints the part in sight of its pane at
// the pane's zoom (1:1 from the frame the rules draw, so pixels stay whole and sharp),
// with scroll bars when the picture is larger than the view.
namespace win32ui {

// The view's child window at `place`, numbered `id`.
HWND CreateView(HWND dialog, int id, const Rect& place, CWindowRules& rules, views::View view);
// Lays the picture out again (its size or the zoom may have changed) and repaints.
void RefreshView(HWND view);

} // namespace win32ui
