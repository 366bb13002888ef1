#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The self-test's small helpers: its verdict lines, the process's folder and environment,
// file stamps, and what the window looks like while a long step runs.
namespace selftest {

// Prints "ok: what" or "FAIL: what" and counts the failures.
void Check(bool ok, const std::string& what);
int Failures();

std::string Cwd();
std::string Env(const wchar_t* name);
bool FileExists(const std::string& path);
FILETIME WrittenAt(const std::string& path);

struct BusyLook {
    bool sampled = false;
    bool inputsDisabled = true;
    bool progressShown = false;
    bool statusHidden = false;
};
// Runs `step` while a timer samples the window every 50 ms.
BusyLook SampleWhileBusy(HWND window, const std::function<void()>& step);

} // namespace selftest
