/*
 * Counts and prints check results, wraps a few file and environment calls in UTF-8 strings, and
 * samples the window while a step runs. SampleWhileBusy lends its local result to the timer
 * callback through globals, for the length of the step only.
 */
#include "tests/win32/self_test_support.h"

#include <commctrl.h>

#include <cstdio>

#include "app/dialog_layout.h"
#include "platform/wide_win32.h"

namespace selftest {

namespace {

int g_failures = 0;
HWND g_window = nullptr;
BusyLook* g_busy = nullptr;

void CALLBACK SampleBusy(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_busy) return;
    BusyLook& look = *g_busy;
    look.sampled = true;
    for (const layout::ControlRow& c : layout::kTemplate102)
        if (c.kind == layout::ControlKind::Edit || c.kind == layout::ControlKind::Button
            || c.kind == layout::ControlKind::Check)
            look.inputsDisabled &= !IsWindowEnabled(GetDlgItem(g_window, c.id));
    for (const layout::ControlRow& c : layout::kExtraRows)
        if (c.kind == layout::ControlKind::Combo) look.inputsDisabled &= !IsWindowEnabled(GetDlgItem(g_window, c.id));
    wchar_t cls[32] = {};
    for (HWND c = GetWindow(g_window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetClassNameW(c, cls, 32) && std::wstring(cls) == PROGRESS_CLASSW) look.progressShown = IsWindowVisible(c);
    look.statusHidden = !IsWindowVisible(GetDlgItem(g_window, 1012));
}

} // namespace

void Check(bool ok, const std::string& what)
{
    if (!ok) ++g_failures;
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    // Flushed line by line, so what was printed survives if the program dies later.
    std::fflush(stdout);
}

int Failures() { return g_failures; }

std::string Cwd()
{
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    return platform::Narrow(dir);
}

std::string Env(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    // An unset variable gives an empty string.
    return GetEnvironmentVariableW(name, value, MAX_PATH) ? platform::Narrow(value) : std::string();
}

bool FileExists(const std::string& path)
{
    // A folder counts as existing too.
    return GetFileAttributesW(platform::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

FILETIME WrittenAt(const std::string& path)
{
    // Zeroed first: a file that can't be read gives a zero time.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(platform::Widen(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

BusyLook SampleWhileBusy(HWND window, const std::function<void()>& step)
{
    BusyLook look;
    g_window = window;
    g_busy = &look;
    // Timer calls arrive only while this thread handles messages. A step that blocks the thread
    // leaves `sampled` false.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, SampleBusy);
    step();
    KillTimer(nullptr, timer);
    g_busy = nullptr;
    return look;
}

} // namespace selftest
