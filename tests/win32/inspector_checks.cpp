/*
 * Drives the inspector with mouse and control messages, then compares its text fields and single
 * screen pixels with known values. The zoom is set first, since the pixel positions below hold
 * only at 2x, and a picture is taken only after the caller's pump has let the window paint.
 * ShowInspectorAtWork uses the same marks and mouse messages to dress the window for a screenshot.
 * CheckInspector puts the marks and the zoom back at its end.
 */
#include "tests/win32/inspector_checks.h"

#include "app/dialog_layout.h"
#include "app/inspector.h"
#include "tests/win32/box_answerer.h"
#include "tests/win32/self_test_support.h"
#include "tests/win32/window_shot.h"

using namespace layout;

namespace selftest {

namespace {

void SetMarks(HWND window, bool on)
{
    for (int id : {kCheckGrid, kCheckMarkNew}) {
        const HWND check = GetDlgItem(window, id);
        // BM_SETCHECK changes the box without telling its parent, so the click notice is sent by
        // hand.
        SendMessageW(check, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(check));
    }
}

} // namespace

void ShowInspectorAtWork(HWND window, bool on, int x, int y)
{
    const HWND view = GetDlgItem(window, 1000);
    if (!on) {
        SendMessageW(view, WM_MOUSELEAVE, 0, 0);
        SetMarks(window, false);
        return;
    }
    SetMarks(window, true);
    // The mouse positions are in the view's own client pixels, not the window's.
    SendMessageW(view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The inspector over the large stage at 2x (cell (1, 1), index 20, spans 16 to 31): the
// readout of the cell under the pointer, the budget, and the grid, new-pattern and
// selection marks where expected in the window's picture.
void CheckInspector(HWND window, const std::function<void()>& pump)
{
    const auto Item = [&](int id) { return GetDlgItem(window, id); };
    const auto command = [&](int id, int code) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    };
    SendMessageW(Item(kZoomSource), CB_SETCURSEL, 5, 0); // 2x
    // CB_SETCURSEL sends no notice either; without this the window would keep the old zoom.
    command(kZoomSource, CBN_SELCHANGE);
    // At 2x, view pixel 20 is picture pixel 10, and 10 / 8 puts it in cell 1, both across and
    // down.
    SendMessageW(Item(1000), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    const std::string readout = WindowText(Item(kInspect));
    Check(readout.rfind("セル(1, 1) 画素(10, 10) パターン003 反転：なし ブロック1 足場", 0) == 0
              && readout.ends_with(" 新規"),
          "hovering cell (1, 1) reads it out: " + readout);
    Check(WindowText(Item(kBudget)) == "パターン16 / 256（上限1024） 新規15 既存1",
          "the budget: " + WindowText(Item(kBudget)));
    SetMarks(window, true);
    SendMessageW(Item(1000), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    pump();
    const Shot shot = TakeShot(window);
    POINT o{0, 0};
    // The shot is addressed in the window's client pixels, so the view's corner is added to the
    // positions checked.
    MapWindowPoints(Item(1000), window, &o, 1);
    // Captures o by reference. On the grid, 16 + 5 is 21, odd and white; 16 + 6 is 22, even and
    // black.
    const auto at = [&](int x, int y) { return shot.AtClient(o.x + x, o.y + y); };
    // The grid on cell (1, 0)'s left edge (the clicked cell's is yellow): x + y odd is white.
    Check(at(16, 5) == 0xFFFFFFu && at(16, 6) == 0 && at(17, 20) == inspector::kNewRgb && at(20, 20) != 0,
          "the dotted grid and the new pattern's mark");
    // A cell is 16 screen pixels wide here: x = 192 is the left edge of column 12, a cell that was
    // not clicked but uses the same pattern.
    Check(at(16, 24) == inspector::kSelectedRgb && at(17, 24) == inspector::kNewRgb
              && at(192, 5) == inspector::kSelectedRgb,
          "a clicked cell's pattern marked on every cell that uses it");
    // MapWindowPoints changes o in place, so it is zeroed first. From here on `at` counts from the
    // chip view's corner.
    MapWindowPoints(Item(1004), window, &(o = {0, 0}), 1);
    Check(at(8, 12) == inspector::kSelectedRgb, "and its slot in the chip image view");
    SendMessageW(Item(1000), WM_MOUSELEAVE, 0, 0);
    Check(WindowText(Item(kInspect)).empty(), "the readout clears when the pointer leaves");
    SetMarks(window, false);
    SendMessageW(Item(kZoomSource), CB_SETCURSEL, 0, 0);
    command(kZoomSource, CBN_SELCHANGE);
}

} // namespace selftest
