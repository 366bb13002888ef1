#pragma once
#include <windows.h>

#include <string>

#include "app/views.h"
#include "app/window_rules.h"
#include "tests/win32/window_shot.h"

// What the self-test checks of the views: pictures made for it, and the view on screen
// against the engine's picture at the view's zoom.
namespace selftest {

// An 8-bit stage of w x h pixels whose every 8x8 cell has its own colour, so a view that
// shows the wrong part, or smooths, differs.
bool WriteStage(const std::string& path, int w, int h);
// A 24-bit picture of two colours and a GIMP palette that holds them.
bool WriteTruecolour(const std::string& picture, const std::string& palette);

struct ViewLook {
    int shownW = 0; // screen pixels of the picture in sight
    int shownH = 0;
    int differ = 0; // sampled screen pixels not the picture's
    int lit = 0;    // sampled pixels that are not black
};
// The view as it is on screen: every screen pixel of the picture in sight (every step-th)
// against the picture pixel it maps to.
ViewLook LookAt(const Shot& shot, HWND window, HWND view, CWindowRules& rules, views::View v, int step);

} // namespace selftest
