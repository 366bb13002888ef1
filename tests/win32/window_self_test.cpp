// The Win32 window driven as a user would, under Wine in the test run: fields filled and
// buttons pressed with messages, every box and picker answered from a timer, and the
// window's own picture checked. Run from the folder that holds the example's files:
//   vardune_window_selftest.exe stage1.bmp background.csv
// VARDUNE_SHOT=path.bmp also saves the picture taken after the first conversion.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_layout.h"
#include "app/paths.h"
#include "app/views.h"
#include "app/win32/command_line.h"
#include "app/win32/dialog_build.h"
#include "app/win32/vardune_window.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/wide_win32.h"
#include "tests/win32/box_answerer.h"
#include "tests/win32/inspector_checks.h"
#include "tests/win32/self_test_support.h"
#include "tests/win32/view_checks.h"
#include "tests/win32/window_shot.h"
#include "text/messages.h"
#include "vardune_version.h"

using namespace layout;
using namespace selftest;

namespace {

// Runs the script against a live window. The steps share the window's fields and the files on
// disk, so each starts from what the one before left behind.
class Driver {
public:
    Driver(CVarduneWindow& window, std::string dir) : w(window), m_dir(std::move(dir)) {}

    void Run();
    bool Busy() const { return w.Busy(); }

private:
    // Looked up anew at each call by its control id; no handles are kept.
    HWND Item(int id) const { return GetDlgItem(w.Handle(), id); }
    std::string Text(int id) const { return WindowText(Item(id)); }
    void SetText(int id, const std::string& text) { SetWindowTextW(Item(id), platform::Widen(text).c_str()); }
    std::string InDir(const std::string& name) const { return m_dir + "\\" + name; }

    // Presses the button; the road has run (and its boxes been answered) when this returns.
    void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }
    // Runs the window's messages until `done` or the time is up.
    bool PumpUntil(const std::function<bool()>& done, DWORD ms);
    // The boxes the last road showed, as "[caption] text" lines; every one must have been expected.
    std::vector<std::string> Boxes();

    void StartState();
    void Layout();
    void LoadAndConvert();
    void CheckShot(bool converted);
    void Overwrite();
    void FailureBox();
    void Pickers();
    void AboutAndOpen();
    void Drops();
    void LiveReload();
    void LongStep();
    void DropOn(int id, const std::vector<std::string>& paths);
    void LargeStage();
    void PaletteField();
    void LogViewer();
    // Turns pixels at 96 DPI into the window's own: 100 becomes 150 at 144 DPI.
    int S(int px) const { return MulDiv(px, w.Dpi(), 96); }

    // Only a reference: the window has to outlive the driver.
    CVarduneWindow& w;
    std::string m_dir;
    // Points at the answerer that lives inside Run and is null outside it, so the steps that use
    // it can run only from there.
    BoxAnswerer* m_boxes = nullptr;
};

// `done` is asked before anything is pumped, so a condition that already holds returns at once.
// Given one that is never true, the call is simply a wait of `ms` during which the window goes on
// working; the callers that do so ignore the false it returns.
bool Driver::PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start > ms) return false;
        // Wakes after 20 ms even without a message, so `done` and the time limit are still looked
        // at in a quiet window.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessageW has already dispatched what it accepts; dispatching that again
            // would deliver it twice.
            if (!IsDialogMessageW(w.Handle(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    return true;
}

// Closes the account for one step. It empties both the list of boxes seen and the answers still
// waiting, so a box that failed to open in one step can't be answered by mistake in the next.
std::vector<std::string> Driver::Boxes()
{
    std::vector<std::string> lines;
    for (const SeenBox& box : m_boxes->TakeSeen()) {
        lines.push_back("[" + box.caption + "] " + box.text);
        if (!box.expected) Check(false, "unexpected box " + lines.back());
    }
    if (!m_boxes->AllAnswered()) Check(false, "an expected box did not open");
    m_boxes->ForgetExpected();
    return lines;
}

// Has to come first, while the fields still hold what the command line and the window's start put
// there.
void Driver::StartState()
{
    Check(Text(1001) == InDir("stage1.bmp") && Text(1014) == InDir("background.csv") && Text(1008).empty(),
          "files given on the command line fill the source and footing CSV fields");
    Check(Text(1024) == "000" && Text(1011).empty() && Text(1021).empty(), "start values of the other fields");
    Check(Text(1010) == w.Dialog().Engine().GetInfoText() && Text(1012) != msg::kNotConverted && Boxes().empty(),
          "a picture given on the command line is loaded at once: " + Text(1010));
    CheckShot(false);
}

// Walks the child windows and the layout rows side by side, one child for each row. One control
// too many or too few shifts all that follow and shows up as a wrong place or id.
void Driver::Layout()
{
    RECT client;
    GetClientRect(w.Handle(), &client);
    Check(client.right == S(DuToPxX(kDialogWidthDu)) && client.bottom == S(DuToPxY(kWindowHeightDu)),
          "client area 690 x 708 pixels at 96 DPI (" + std::to_string(w.Dpi()) + " DPI)");
    bool placed = true;
    bool captions = true;
    bool fitted = true;
    std::vector<HWND> tabStops;
    HWND child = GetWindow(w.Handle(), GW_CHILD);
    // The order to expect: the template's rows, then the added ones.
    std::vector<ControlRow> rows(kTemplate102.begin(), kTemplate102.end());
    rows.insert(rows.end(), kExtraRows.begin(), kExtraRows.end());
    for (const ControlRow& c : rows) {
        // Children stand in template order, the added controls after them; the progress bar comes last.
        const Rect at = TemplatePlace(c);
        // The edges are scaled one by one instead of the width and height, so rounding falls the
        // same way for controls that share an edge.
        const Rect want{S(at.left), S(at.top), S(at.right), S(at.bottom)};
        RECT r;
        GetWindowRect(child, &r);
        // Two points, the rectangle's corners, from screen to client pixels.
        MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&r), 2);
        // Labels and check boxes may be wider than their row says, to hold their text in the font
        // in use; for the others the right edge must match exactly.
        const bool grows = c.kind == ControlKind::Label || c.kind == ControlKind::Check;
        // A combo's height is not compared, because the system sets the closed box's height from
        // its font.
        placed &= r.left == want.left && r.top == want.top
                  && (c.kind == ControlKind::Combo || r.bottom - r.top >= want.Height())
                  && (grows ? r.right >= want.right : r.right == want.right);
        // A row without an id belongs to a static control, which Windows reports as -1.
        placed &= GetDlgCtrlID(child) == (c.id ? c.id : -1);
        // Views, status lines, edits and combos are left out: their window text is content, not a
        // caption.
        if (c.kind != ControlKind::View && c.kind != ControlKind::Status && c.kind != ControlKind::Edit
            && c.kind != ControlKind::Combo && WindowText(child) != msg::Text(c.caption)) {
            captions = false;
            std::printf("  caption: %s for %s\n", WindowText(child).c_str(), msg::Text(c.caption));
        }
        if (grows) {
            SIZE need = win32ui::TextExtent(child, platform::Widen(msg::Text(c.caption)));
            // The text extent does not include the check mark's square, so its width is added.
            if (c.kind == ControlKind::Check) need.cx += GetSystemMetrics(SM_CXMENUCHECK);
            // Two limits: wide enough for the text, and not so wide that it reaches the next
            // control.
            const bool fits = r.right - r.left >= need.cx && r.right - want.left <= S(RoomToTheRight(c));
            if (!fits)
                std::printf("  clipped: %s (%ld of %d, needs %ld)\n", msg::Text(c.caption), r.right - r.left,
                            RoomToTheRight(c), need.cx);
            fitted &= fits;
        }
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::Button || c.kind == ControlKind::Check
            || c.kind == ControlKind::Combo)
            tabStops.push_back(child);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    Check(placed, "every control at its template place, views at their pixel rectangles, the added ones after");
    Check(captions, "captions as the template's");
    Check(fitted, "labels and the check box as wide as their text in the font in use, clear of the next control");
    bool order = true;
    HWND at = tabStops.front();
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        // Starts at the first stop and asks Windows for the next one each time. A control that is
        // missing from the tab order or out of turn makes this differ from the list.
        at = GetNextDlgTabItem(w.Handle(), at, FALSE);
        order &= at == tabStops[i];
    }
    Check(order, "tab order is template order");
    // FALSE fetches the window's own menu; TRUE would reset it and lose the added entry.
    HMENU menu = GetSystemMenu(w.Handle(), FALSE);
    const int count = GetMenuItemCount(menu);
    wchar_t entry[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), entry, 64, MF_BYPOSITION);
    Check(GetMenuItemID(menu, count - 1) == kAboutCommand && platform::Narrow(entry) == msg::Text(kAboutEntry)
              && (GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR),
          "the system menu ends with a separator and the About entry");
}

// Leaves the BG_ST1 files in the folder. Overwrite needs them for its question to appear, and
// LogViewer reads the log.
void Driver::LoadAndConvert()
{
    Click(1019);
    Check(Text(1008) == m_dir && Text(1014) == InDir("background.csv") && Text(1011) == "BG_ST1" && Boxes().empty(),
          "auto-set fills the output folder, footing CSV and name from the source");
    Click(1003);
    Check(Boxes().empty() && Text(1010) != msg::kNotLoaded, "load: no box, source status " + Text(1010));
    CheckShot(false);
    // Queued before the click, because the box opens and is answered inside Click: after it
    // returns it would be too late.
    m_boxes->Expect({WindowKind::Message, IDOK, ""});
    Click(1005);
    const std::vector<std::string> boxes = Boxes();
    Check(boxes.size() == 1 && boxes[0] == std::string("[") + msg::kAppName + "] " + msg::kSaved,
          "convert and save: the saved box");
    bool written = true;
    // No early end to the loop: a single missing file makes `written` false.
    for (const std::string& path : paths::ComposeOutputPaths(m_dir, "BG_ST1")) written &= FileExists(path);
    Check(written && Text(1012) != msg::kNotConverted, "every output written; status " + Text(1012));
    CheckShot(true);
}

// Compares the chip view after a conversion and the source view before one, pixel by pixel, then
// looks at the labels. The screenshot is saved only for the converted state, and only if the
// variable names a file.
void Driver::CheckShot(bool converted)
{
    PumpUntil([] { return false; }, 300); // the window paints and Wine shows it
    const Shot shot = TakeShot(w.Handle());
    const views::View v = converted ? views::View::Chip : views::View::Source;
    // Every screen pixel of the picture: enlarged whole, not smoothed.
    const ViewLook look = LookAt(shot, w.Handle(), Item(converted ? 1004 : 1000), w, v, 1);
    Check(look.differ == 0 && look.lit > 0, std::string(converted ? "chip" : "source")
                                                + " view on screen is the engine's picture ("
                                                + std::to_string(look.differ) + " pixels differ)");
    // A clipped label has its text run into its right edge: that column must be background.
    bool clear = true;
    for (HWND c = GetWindow(w.Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Labels are the children with id -1; the rest are skipped.
        if (GetDlgCtrlID(c) != -1) continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&r), 2);
        // The top right pixel stands for the background, which holds as long as no text reaches
        // that corner.
        const std::uint32_t background = shot.AtClient(r.right - 1, r.top);
        bool inked = false;
        for (int y = r.top; y < r.bottom; ++y) {
            clear &= shot.AtClient(r.right - 1, y) == background;
            // At least one pixel must differ from the background, or a label that was not drawn at
            // all would count as clear.
            for (int x = r.left; x < r.right; ++x) inked |= shot.AtClient(x, y) != background;
        }
        clear &= inked;
    }
    Check(clear, "every label drawn whole on screen");
    const std::string file = Env(L"VARDUNE_SHOT");
    if (!converted || file.empty()) return;
    // The marks go on only after the comparisons above, since they would make the view differ from
    // the engine's picture.
    ShowInspectorAtWork(w.Handle(), true, 100, 150);
    PumpUntil([] { return false; }, 300);
    Check(SaveShot(TakeShot(w.Handle()), file), "screenshot saved to " + file);
    // Takes the marks off again for the steps that follow.
    ShowInspectorAtWork(w.Handle(), false, 0, 0);
}

// Uses the log's write time as the sign of a save: equal stamps mean nothing was written,
// different ones that it was.
void Driver::Overwrite()
{
    const std::string log = InDir("BG_ST1.log");
    const FILETIME before = WrittenAt(log);
    m_boxes->Expect({WindowKind::Message, IDNO, ""});
    Click(1005);
    std::vector<std::string> boxes = Boxes();
    const FILETIME after = WrittenAt(log);
    Check(boxes.size() == 1 && boxes[0].find(msg::kOverwriteQuestion) != std::string::npos
              && CompareFileTime(&before, &after) == 0,
          "convert again, No to overwriting: nothing written");
    m_boxes->Expect({WindowKind::Message, IDYES, ""});
    // Yes leads to a second box, the saved notice, so two answers are queued in the order the
    // boxes open.
    m_boxes->Expect({WindowKind::Message, IDOK, ""});
    Click(1005);
    boxes = Boxes();
    const FILETIME again = WrittenAt(log);
    Check(boxes.size() == 2 && boxes[1].find(msg::kSaved) != std::string::npos && CompareFileTime(&before, &again) != 0,
          "convert again, Yes to overwriting: written again");
}

// Ends by loading the good picture again, as the later steps expect stage1.bmp in the source
// field.
void Driver::FailureBox()
{
    SetText(1001, InDir("bad.bmp"));
    m_boxes->Expect({WindowKind::Message, IDOK, ""});
    Click(1003);
    const std::vector<std::string> boxes = Boxes();
    Check(boxes.size() == 1 && boxes[0] == std::string("[") + msg::kErrorCaption + "] " + msg::kBitmapReadFailed,
          "load of a broken picture: the Error box" + (boxes.empty() ? std::string() : " " + boxes[0]));
    SetText(1001, InDir("stage1.bmp"));
    Click(1003);
    Check(Boxes().empty(), "the source loads again");
}

// Tries both ends of a picker: Cancel must leave the field as it was, and OK must bring in the
// typed path.
void Driver::Pickers()
{
    m_boxes->Expect({WindowKind::Picker, IDCANCEL, ""});
    Click(1002);
    Check(Boxes().size() == 1 && Text(1001) == InDir("stage1.bmp"), "source picker cancelled: field kept");
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("cove.bmp")});
    Click(1022);
    Check(Boxes().size() == 1 && Text(1021) == InDir("cove.bmp"), "preset picker confirmed: " + Text(1021));
    // Emptied again so the preset does not take part in later loads.
    SetText(1021, "");
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("background.csv")});
    // The field already held this same path; cleared, it shows that the picker really filled it.
    SetText(1014, "");
    Click(1015);
    Check(Boxes().size() == 1 && Text(1014) == InDir("background.csv"), "footing CSV picker confirmed");
    m_boxes->Expect({WindowKind::Picker, IDCANCEL, ""});
    Click(1009);
    Check(Boxes().size() == 1 && Text(1008) == m_dir, "folder picker cancelled: field kept");
    // A folder name outside ASCII also tests the way from UTF-8 to the picker and back.
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("出力")});
    Click(1009);
    Check(Boxes().size() == 1 && Text(1008) == InDir("出力"), "folder picker confirmed: " + Text(1008));
    SetText(1008, m_dir);
}

// The command is sent, so the About box has opened and closed by the time the call returns.
void Driver::AboutAndOpen()
{
    m_boxes->Expect({WindowKind::About, IDOK, ""});
    SendMessageW(w.Handle(), WM_SYSCOMMAND, kAboutCommand, 0);
    std::vector<std::string> boxes = Boxes();
    Check(boxes.size() == 1
              && boxes[0]
                     == std::string("[") + msg::Text(kAboutTitle) + "] " + msg::Text(kAboutText.caption)
                            + VARDUNE_VERSION,
          "the system menu's About entry opens the About box" + (boxes.empty() ? "" : " " + boxes[0]));
    const std::string missing = InDir("無い.zzz");
    Check(!w.OpenPath(missing, ShowMode::Normal) && Boxes().empty(),
          "an open action the shell refuses answers false (the dialog shows the box)");
}

// Builds the memory block that Windows passes with dropped files: a DROPFILES header, the names
// with a null after each, and one more null at the end.
void Driver::DropOn(int id, const std::vector<std::string>& paths)
{
    // Starts at 1 for the closing null. Names of 3 and 5 characters need 1 + 4 + 6 = 11.
    std::size_t chars = 1;
    for (const std::string& f : paths) chars += platform::Widen(f).size() + 1;
    // GHND gives movable memory filled with zeros, so the header fields not set below are zero,
    // among them the one that would make the drop point a screen position.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The distance from the start of the block to the first name, which follows the header
    // directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    RECT target;
    GetWindowRect(Item(id), &target);
    MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&target), 2);
    // Five pixels inside the control, in the window's client pixels, so the window can tell which
    // field was hit.
    drop->pt = {target.left + 5, target.top + 5};
    auto* out = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::string& path : paths) {
        const std::wstring f = platform::Widen(path);
        out = std::copy(f.begin(), f.end(), out), *out++ = L'\0';
    }
    *out = L'\0';
    // Not freed here: with WM_DROPFILES the block passes to the receiver, which releases it with
    // DragFinish.
    GlobalUnlock(memory);
    SendMessageW(w.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

// The CSV comes first in the list although the drop lands on the preset field, so the files must
// be told apart by what they are and not by their order. The source field must not change.
void Driver::Drops()
{
    SetText(1014, "");
    DropOn(1021, {InDir("background.csv"), InDir("cove.bmp")});
    Check(Text(1021) == InDir("cove.bmp") && Text(1014) == InDir("background.csv") && Text(1001) == InDir("stage1.bmp"),
          "files dropped on the preset field fill the preset and footing CSV fields");
    SetText(1021, "");
}

// Overwrites stage1.bmp with cove.bmp, and from here on that name holds the other picture. The
// change is seen through the info text, so the two pictures must give different ones.
void Driver::LiveReload()
{
    const std::string before = Text(1010);
    const std::string source = InDir("stage1.bmp");
    CopyFileW(platform::Widen(InDir("cove.bmp")).c_str(), platform::Widen(source).c_str(), FALSE);
    // Polls for up to five seconds and ends as soon as the text changes.
    const bool reloaded = PumpUntil([&] { return Text(1010) != before; }, 5000);
    Check(reloaded && Boxes().empty(), "a loaded file changed on disk loads again: " + Text(1010));
}

void Driver::LongStep()
{
    // Disabling the inputs takes the focus from this field; it is set here so the last check can
    // see it come back.
    SetFocus(Item(1001));
    // 400 ms leaves room for several samples 50 ms apart. If none arrives, `sampled` stays false
    // and the check fails.
    const BusyLook look = SampleWhileBusy(w.Handle(), [&] { w.RunLongStep([] { Sleep(400); }); });
    Check(look.sampled && look.inputsDisabled && look.progressShown && look.statusHidden,
          "during a long step the inputs are disabled and a progress bar stands in the status line's place");
    Check(IsWindowEnabled(Item(1005)) && IsWindowVisible(Item(1012)) && GetFocus() == Item(1001),
          "after it the inputs work again and the focus is back");
}

// The order is part of the test: the conversion comes before the overwriting and the log, and the
// large stage before the inspector check that looks at it.
void Driver::Run()
{
    BoxAnswerer boxes(w.Handle());
    m_boxes = &boxes;
    StartState();
    Layout();
    LoadAndConvert();
    Overwrite();
    FailureBox();
    Pickers();
    AboutAndOpen();
    Drops();
    LiveReload();
    LongStep();
    LargeStage();
    // The inspector check gets its painting time as a function: 300 ms of handling messages.
    CheckInspector(w.Handle(), [&] { PumpUntil([] { return false; }, 300); });
    PaletteField();
    LogViewer();
    m_boxes = nullptr;
    // Posted, so the close is handled only after this function has returned and the answerer is
    // gone.
    PostMessageW(w.Handle(), WM_CLOSE, 0, 0);
}

// A stage larger than the views, dropped on the source field: it loads at once, the whole of
// it shows at Fit, a larger window gives the views its room, and a zoom box scrolls.
void Driver::LargeStage()
{
    const std::string stage = InDir("large.bmp");
    // 1204 is 150 cells of 8 and 4 pixels over, while 800 is exactly 100 cells: the warning below
    // must report 4 dropped across and 0 down.
    Check(WriteStage(stage, 1204, 800), "a 1204x800 stage written");
    DropOn(1001, {stage});
    const bool loaded = Text(1010) == w.Dialog().Engine().GetInfoText() && w.Dialog().Engine().Source().Width() == 1204;
    Check(loaded && Boxes().empty(), "a picture dropped on the source field loads at once: " + Text(1010));
    Check(Text(layout::kWarnings).find(msg::Format(msg::kWarnEdgeDropped, 1204, 800, 4, 0)) != std::string::npos,
          "the warnings area shows the load's warning: " + Text(layout::kWarnings));
    // Paints, compares every third pixel both ways, and also asks that the width in sight equals
    // the whole picture's width at the current scale. Returns the view's client size for the
    // comparisons between window sizes.
    const auto whole = [&](const char* what) {
        PumpUntil([] { return false; }, 300);
        const ViewLook look = LookAt(TakeShot(w.Handle()), w.Handle(), Item(1000), w, views::View::Source, 3);
        RECT r;
        GetClientRect(Item(1000), &r);
        Check(look.differ == 0 && look.lit > 0
                  && look.shownW
                         == views::ScreenSide(1204,
                                              w.Pane(views::View::Source)
                                                  .LayOut(w.Dialog().Engine(), views::View::Source, r.right, r.bottom)
                                                  .scale),
              std::string(what) + ": the whole stage shows at Fit, " + std::to_string(look.shownW) + "x"
                  + std::to_string(look.shownH) + " in a " + std::to_string(r.right) + "x" + std::to_string(r.bottom)
                  + " view (" + std::to_string(look.differ) + " differ)");
        return r;
    };
    const RECT small = whole("at the smallest window");
    // At 96 DPI: half of 1204 is 602, too wide for a view under 600, while a quarter is 301.
    Check(small.right >= S(300) && small.right < S(600), "1/4 at the smallest window");
    RECT frame;
    // Kept so the window can go back to its first size at the end.
    GetWindowRect(w.Handle(), &frame);
    // Taller by as much as Wine's screen leaves under the window with the inspector's rows.
    SetWindowPos(w.Handle(), nullptr, 0, 0, frame.right - frame.left + S(300), frame.bottom - frame.top + S(40),
                 SWP_NOMOVE | SWP_NOZORDER);
    const RECT grown = whole("in a larger window");
    // Of the 300 added across, this view gets 150, the other half going to its neighbour; the 40
    // added down reach it whole.
    Check(grown.right == small.right + S(150) && grown.bottom == small.bottom + S(40),
          "the source view takes half the added width and all the added height");
    SendMessageW(Item(layout::kZoomSource), CB_SETCURSEL, 4, 0); // 1x
    SendMessageW(w.Handle(), WM_COMMAND, MAKEWPARAM(layout::kZoomSource, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(layout::kZoomSource)));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(Item(1000), SB_HORZ, &info);
    // The scroll range counts from 0 and includes its end, so 1204 pixels end at 1203. A page
    // smaller than that means part of the picture is out of sight.
    Check(info.nMax == 1203 && static_cast<int>(info.nPage) < 1204, "at 1x the source view scrolls over 1204 pixels");
    // Back to Fit, which CheckInspector and the window's first size start from.
    SendMessageW(Item(layout::kZoomSource), CB_SETCURSEL, 0, 0);
    SendMessageW(w.Handle(), WM_COMMAND, MAKEWPARAM(layout::kZoomSource, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(layout::kZoomSource)));
    SetWindowPos(w.Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// The palette field: a truecolour source is refused without it, read through the palette
// typed or dropped into it, and its picker fills it.
void Driver::PaletteField()
{
    const std::string rgb = InDir("rgb.bmp");
    const std::string gpl = InDir("rgb.gpl");
    Check(WriteTruecolour(rgb, gpl), "a truecolour picture and its palette written");
    SetText(1001, rgb);
    // Preset and footing CSV are emptied so that only the missing palette can stop the load.
    SetText(1021, "");
    SetText(1014, "");
    m_boxes->Expect({WindowKind::Message, IDNO, ""}); // the offer to build a palette, declined
    m_boxes->Expect({WindowKind::Message, IDOK, ""});
    Click(1003);
    Check(Boxes().size() == 2 && Text(1010) == msg::kNotLoaded,
          "a truecolour source without a palette is refused once the offer to build one is declined");
    DropOn(layout::kPaletteEdit, {gpl});
    Check(Text(layout::kPaletteEdit) == gpl && w.Dialog().Options().palette == gpl && Boxes().empty(),
          "a palette dropped on the palette field fills it");
    Click(1003);
    // Eight bits show that the 24-bit file has become an indexed picture.
    Check(Boxes().empty() && w.Dialog().Engine().Source().BitCount() == 8, "the source is read through the palette");
    // Only the filling of the field is tested here; nothing is loaded before it is cleared again.
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("cove.bmp")});
    Click(layout::kPaletteBrowse);
    Check(Boxes().size() == 1 && Text(layout::kPaletteEdit) == InDir("cove.bmp"),
          "the palette picker fills the field: " + Text(layout::kPaletteEdit));
    SetText(layout::kPaletteEdit, "");
    SetText(1001, InDir("stage1.bmp"));
    Click(1003);
    Check(Boxes().empty() && w.Dialog().Options().palette.empty(), "a cleared field reads no palette");
}

// Compares the viewer's text with the log that the earlier conversions left on disk, decoded here
// from CP932.
void Driver::LogViewer()
{
    Click(1020);
    HWND viewer = FindWindowW(L"VarduneLogViewer", nullptr);
    std::string shown;
    // The viewer's first child window holds the text.
    if (viewer) shown = WindowText(GetWindow(viewer, GW_CHILD));
    std::string bytes;
    platform::ReadFileBytes(InDir("BG_ST1.log"), bytes, 1u << 24);
    std::string want = platform::Cp932ToUtf8(bytes);
    // Carriage returns are dropped on both sides, so a difference in line ends alone does not
    // count.
    const auto unCr = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        return t;
    };
    // The wanted text must not be empty, or an unread log and an empty viewer would agree.
    Check(viewer && Boxes().empty() && !want.empty() && unCr(shown) == unCr(want),
          "the log viewer shows the CP932 log decoded (" + std::to_string(shown.size()) + " bytes)");
    if (viewer) PostMessageW(viewer, WM_CLOSE, 0, 0);
}

// The start timer's callback is a lambda turned into a plain function pointer, which can capture
// nothing, so it finds the driver here.
Driver* g_driver = nullptr;

} // namespace

// Builds the window, lets a timer start the script once its message loop runs, and turns the
// number of failures into the exit code.
int main()
{
    // A single-threaded apartment, as the shell's pickers need. It must outlast the window, which
    // is why the window lives in an inner block.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const DWORD start = GetTickCount();
    INT_PTR ended = 0;
    bool released = false;
    {
        CVarduneWindow window;
        // Declared after the window, so it is destroyed before the window it refers to.
        Driver driver(window, Cwd());
        g_driver = &driver;
        // The script runs once the dialog is up, inside its message loop, and closes it.
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
            if (g_driver->Busy()) return; // the given picture is still loading: again later
            // Stopped before the script starts: Run handles messages itself, and a timer still
            // running would start it a second time from within.
            KillTimer(nullptr, timer);
            g_driver->Run();
        });
        // Does not return until the script has closed the window.
        ended = window.Run(GivenFiles());
        // Asked while the window object still exists: its closing must have released the picture,
        // not its destructor.
        released = !window.Dialog().Engine().Source().IsValid();
    }
    Check(ended == IDCANCEL && released, "closed by the close button: OnClose ran, the views released");
    std::printf("window self-test: %d failure(s), %lu ms\n", Failures(), GetTickCount() - start);
    CoUninitialize();
    // Zero only if no check failed, so the test run can go by the exit code.
    return Failures() == 0 ? 0 : 1;
}
