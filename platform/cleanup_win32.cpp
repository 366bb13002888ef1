// Temporary files removed when Ctrl+C, Ctrl+Break or closing the console ends the program.
#include "platform/cleanup.h"

#include <mutex>
#include <vector>
#include <windows.h>

#include "platform/wide_win32.h"

namespace platform {
namespace {

// The console's handler runs on a thread of its own, so plain locks serve here.
std::mutex g_mutex;
std::vector<std::wstring> g_temps;
std::recursive_mutex g_hold; // held while a group of moves runs

BOOL WINAPI RemoveTemps(DWORD)
{
    const std::lock_guard hold(g_hold);
    const std::lock_guard lock(g_mutex);
    for (const std::wstring& t : g_temps) ::DeleteFileW(t.c_str());
    g_temps.clear();
    return FALSE; // the default handler still ends the process
}

} // namespace

void RegisterTemp(const std::string& path)
{
    static std::once_flag once;
    std::call_once(once, [] { ::SetConsoleCtrlHandler(RemoveTemps, TRUE); });
    const std::lock_guard lock(g_mutex);
    g_temps.push_back(Widen(path));
}

void UnregisterTemp(const std::string& path)
{
    const std::wstring wide = Widen(path);
    const std::lock_guard lock(g_mutex);
    for (auto it = g_temps.begin(); it != g_temps.end(); ++it)
        if (*it == wide) {
            g_temps.erase(it);
            return;
        }
}

SignalHold::SignalHold() { g_hold.lock(); }
SignalHold::~SignalHold() { g_hold.unlock(); }

} // namespace platform
