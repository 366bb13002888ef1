// The Win32 window driven as a user would, under Wine in the test run: fields filled and
// buttons pressed with messages, every box and picker answered from a timer, and the
// window's own picture checked. Run from the folder that holds the example's files:
//   vardune_window_selftest.exe stage1.bmp background.csv
// VARDUNE_SHOT=path.bmp also saves the picture taken after the first conversion.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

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
#include "platform/wide_win32.h"
#include "tests/win32/box_answerer.h"
#include "tests/win32/window_shot.h"
#include "text/messages.h"
#include "vardune_version.h"

using namespace layout;
using namespace selftest;

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what)
{
    if (!ok) ++g_failures;
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
}

std::string Cwd()
{
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    return platform::Narrow(dir);
}

std::string Env(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    return GetEnvironmentVariableW(name, value, MAX_PATH) ? platform::Narrow(value) : std::string();
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesW(platform::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

FILETIME WrittenAt(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(platform::Widen(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

class Driver {
public:
    Driver(CVarduneWindow& window, std::string dir) : w(window), m_dir(std::move(dir)) {}

    void Run();

private:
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

    CVarduneWindow& w;
    std::string m_dir;
    BoxAnswerer* m_boxes = nullptr;
};

bool Driver::PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(w.Handle(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    return true;
}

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

void Driver::StartState()
{
    Check(Text(1001) == InDir("stage1.bmp") && Text(1014) == InDir("background.csv") && Text(1008).empty(),
          "files given on the command line fill the source and footing CSV fields");
    Check(Text(1024) == "000" && Text(1011).empty() && Text(1021).empty(), "start values of the other fields");
    Check(Text(1010) == msg::kNotLoaded && Text(1012) == msg::kNotConverted, "start status lines");
}

void Driver::Layout()
{
    RECT client;
    GetClientRect(w.Handle(), &client);
    Check(client.right == DuToPxX(kDialogWidthDu) && client.bottom == DuToPxY(kDialogHeightDu),
          "client area 690 x 591 pixels");
    bool placed = true;
    bool captions = true;
    bool fitted = true;
    std::vector<HWND> tabStops;
    HWND child = GetWindow(w.Handle(), GW_CHILD);
    for (const ControlRow& c : kTemplate102) {
        // Children stand in template order; the progress bar comes last.
        Rect want = DuRect(c);
        if (c.id == 1000) want = CVarduneDlg::kSrcViewRect;
        if (c.id == 1004) want = CVarduneDlg::kConvViewRect;
        if (c.id == 1007) want = CVarduneDlg::kPalViewRect;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&r), 2);
        const bool grows = c.kind == ControlKind::Label || c.kind == ControlKind::Check;
        placed &= r.left == want.left && r.top == want.top && r.bottom - r.top >= want.Height()
                  && (grows ? r.right >= want.right : r.right == want.right);
        placed &= GetDlgCtrlID(child) == (c.id ? c.id : -1);
        if (c.kind != ControlKind::View && c.kind != ControlKind::Status && c.kind != ControlKind::Edit
            && WindowText(child) != msg::Text(c.caption)) {
            captions = false;
            std::printf("  caption: %s for %s\n", WindowText(child).c_str(), msg::Text(c.caption));
        }
        if (grows) {
            SIZE need = win32ui::TextExtent(child, platform::Widen(msg::Text(c.caption)));
            if (c.kind == ControlKind::Check) need.cx += GetSystemMetrics(SM_CXMENUCHECK);
            const bool fits = r.right - r.left >= need.cx && r.right - want.left <= RoomToTheRight(c);
            if (!fits)
                std::printf("  clipped: %s (%ld of %d, needs %ld)\n", msg::Text(c.caption), r.right - r.left,
                            RoomToTheRight(c), need.cx);
            fitted &= fits;
        }
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::Button || c.kind == ControlKind::Check)
            tabStops.push_back(child);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    Check(placed, "every control at its template place, views at their pixel rectangles");
    Check(captions, "captions as the template's");
    Check(fitted, "labels and the check box as wide as their text in the font in use, clear of the next control");
    bool order = true;
    HWND at = tabStops.front();
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        at = GetNextDlgTabItem(w.Handle(), at, FALSE);
        order &= at == tabStops[i];
    }
    Check(order, "tab order is template order");
    HMENU menu = GetSystemMenu(w.Handle(), FALSE);
    const int count = GetMenuItemCount(menu);
    wchar_t entry[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), entry, 64, MF_BYPOSITION);
    Check(GetMenuItemID(menu, count - 1) == kAboutCommand && platform::Narrow(entry) == msg::Text(kAboutEntry)
              && (GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR),
          "the system menu ends with a separator and the About entry");
}

void Driver::LoadAndConvert()
{
    Click(1019);
    Check(Text(1008) == m_dir && Text(1014) == InDir("background.csv") && Text(1011) == "BG_ST1" && Boxes().empty(),
          "auto-set fills the output folder, footing CSV and name from the source");
    Click(1003);
    Check(Boxes().empty() && Text(1010) != msg::kNotLoaded, "load: no box, source status " + Text(1010));
    CheckShot(false);
    m_boxes->Expect({WindowKind::Message, IDOK, ""});
    Click(1005);
    const std::vector<std::string> boxes = Boxes();
    Check(boxes.size() == 1 && boxes[0] == std::string("[") + msg::kAppName + "] " + msg::kSaved,
          "convert and save: the saved box");
    bool written = true;
    for (const std::string& path : paths::ComposeOutputPaths(m_dir, "BG_ST1")) written &= FileExists(path);
    Check(written && Text(1012) != msg::kNotConverted, "every output written; status " + Text(1012));
    CheckShot(true);
}

void Driver::CheckShot(bool converted)
{
    PumpUntil([] { return false; }, 300); // the window paints and Wine shows it
    const Shot shot = TakeShot(w.Handle());
    const platform::Surface& view = converted ? w.Dialog().ConvView() : w.Dialog().SrcView();
    const Rect place = converted ? CVarduneDlg::kConvViewRect : CVarduneDlg::kSrcViewRect;
    const int zoom = views::Zoom(view.width, view.height, place.Width(), place.Height(), 0);
    int differ = 0;
    int lit = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            // Both corners of the picture pixel's square: enlarged whole, not smoothed.
            const std::uint32_t want = view.At(x, y);
            differ += shot.AtClient(place.left + x * zoom, place.top + y * zoom) != want;
            differ += shot.AtClient(place.left + x * zoom + zoom - 1, place.top + y * zoom + zoom - 1) != want;
            lit += view.At(x, y) != 0;
        }
    Check(differ == 0 && lit > 0, std::string(converted ? "chip" : "source")
                                      + " view on screen is the engine's picture (" + std::to_string(differ)
                                      + " pixels differ)");
    // A clipped label has its text run into its right edge: that column must be background.
    bool clear = true;
    for (HWND c = GetWindow(w.Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) != -1) continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&r), 2);
        const std::uint32_t background = shot.AtClient(r.right - 1, r.top);
        bool inked = false;
        for (int y = r.top; y < r.bottom; ++y) {
            clear &= shot.AtClient(r.right - 1, y) == background;
            for (int x = r.left; x < r.right; ++x) inked |= shot.AtClient(x, y) != background;
        }
        clear &= inked;
    }
    Check(clear, "every label drawn whole on screen");
    const std::string file = Env(L"VARDUNE_SHOT");
    if (converted && !file.empty()) Check(SaveShot(shot, file), "screenshot saved to " + file);
}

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
    m_boxes->Expect({WindowKind::Message, IDOK, ""});
    Click(1005);
    boxes = Boxes();
    const FILETIME again = WrittenAt(log);
    Check(boxes.size() == 2 && boxes[1].find(msg::kSaved) != std::string::npos && CompareFileTime(&before, &again) != 0,
          "convert again, Yes to overwriting: written again");
}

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

void Driver::Pickers()
{
    m_boxes->Expect({WindowKind::Picker, IDCANCEL, ""});
    Click(1002);
    Check(Boxes().size() == 1 && Text(1001) == InDir("stage1.bmp"), "source picker cancelled: field kept");
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("cove.bmp")});
    Click(1022);
    Check(Boxes().size() == 1 && Text(1021) == InDir("cove.bmp"), "preset picker confirmed: " + Text(1021));
    SetText(1021, "");
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("background.csv")});
    SetText(1014, "");
    Click(1015);
    Check(Boxes().size() == 1 && Text(1014) == InDir("background.csv"), "footing CSV picker confirmed");
    m_boxes->Expect({WindowKind::Picker, IDCANCEL, ""});
    Click(1009);
    Check(Boxes().size() == 1 && Text(1008) == m_dir, "folder picker cancelled: field kept");
    m_boxes->Expect({WindowKind::Picker, IDOK, InDir("出力")});
    Click(1009);
    Check(Boxes().size() == 1 && Text(1008) == InDir("出力"), "folder picker confirmed: " + Text(1008));
    SetText(1008, m_dir);
}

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

void Driver::Drops()
{
    const std::vector<std::wstring> files = {platform::Widen(InDir("background.csv")),
                                             platform::Widen(InDir("cove.bmp"))};
    std::size_t chars = 1;
    for (const std::wstring& f : files) chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    RECT preset;
    GetWindowRect(Item(1021), &preset);
    MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&preset), 2);
    drop->pt = {preset.left + 5, preset.top + 5};
    auto* out = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& f : files) out = std::copy(f.begin(), f.end(), out), *out++ = L'\0';
    *out = L'\0';
    GlobalUnlock(memory);
    SetText(1014, "");
    SendMessageW(w.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    Check(Text(1021) == InDir("cove.bmp") && Text(1014) == InDir("background.csv") && Text(1001) == InDir("stage1.bmp"),
          "files dropped on the preset field fill the preset and footing CSV fields");
    SetText(1021, "");
}

void Driver::LiveReload()
{
    const std::string before = Text(1010);
    const std::string source = InDir("stage1.bmp");
    CopyFileW(platform::Widen(InDir("cove.bmp")).c_str(), platform::Widen(source).c_str(), FALSE);
    const bool reloaded = PumpUntil([&] { return Text(1010) != before; }, 5000);
    Check(reloaded && Boxes().empty(), "a loaded file changed on disk loads again: " + Text(1010));
}

// What the window looks like while a long step runs, sampled from a timer meanwhile.
struct BusyLook {
    HWND window;
    bool sampled = false;
    bool inputsDisabled = true;
    bool progressShown = false;
    bool statusHidden = false;
};
BusyLook* g_busy = nullptr;

void CALLBACK SampleBusy(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_busy) return;
    BusyLook& look = *g_busy;
    look.sampled = true;
    for (const ControlRow& c : kTemplate102)
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::Button || c.kind == ControlKind::Check)
            look.inputsDisabled &= !IsWindowEnabled(GetDlgItem(look.window, c.id));
    wchar_t cls[32] = {};
    for (HWND c = GetWindow(look.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetClassNameW(c, cls, 32) && std::wstring(cls) == PROGRESS_CLASSW) look.progressShown = IsWindowVisible(c);
    look.statusHidden = !IsWindowVisible(GetDlgItem(look.window, 1012));
}

void Driver::LongStep()
{
    SetFocus(Item(1001));
    BusyLook look{w.Handle()};
    g_busy = &look;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, SampleBusy);
    w.RunLongStep([] { Sleep(400); });
    KillTimer(nullptr, timer);
    g_busy = nullptr;
    Check(look.sampled && look.inputsDisabled && look.progressShown && look.statusHidden,
          "during a long step the inputs are disabled and a progress bar stands in the status line's place");
    Check(IsWindowEnabled(Item(1005)) && IsWindowVisible(Item(1012)) && GetFocus() == Item(1001),
          "after it the inputs work again and the focus is back");
}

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
    m_boxes = nullptr;
    PostMessageW(w.Handle(), WM_CLOSE, 0, 0);
}

Driver* g_driver = nullptr;

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const DWORD start = GetTickCount();
    INT_PTR ended = 0;
    bool released = false;
    {
        CVarduneWindow window;
        Driver driver(window, Cwd());
        g_driver = &driver;
        // The script runs once the dialog is up, inside its message loop, and closes it.
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            g_driver->Run();
        });
        ended = window.Run(GivenFiles());
        released = window.Dialog().SrcView().width == 0;
    }
    Check(ended == IDCANCEL && released, "closed by the close button: OnClose ran, the views released");
    std::printf("window self-test: %d failure(s), %lu ms\n", g_failures, GetTickCount() - start);
    CoUninitialize();
    return g_failures == 0 ? 0 : 1;
}
