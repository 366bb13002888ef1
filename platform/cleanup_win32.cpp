// Temporary files removed when Ctrl+C, Ctrl+Break or closing the console ends the program.
#include "platform/cleanup.h"

#include <mutex>
#include <vector>
#include <windows.h>

#include "platform/cleanup_hold.h"
#include "platform/wide_win32.h"

namespace platform {
namespace {

// The console's handler runs on a thread of its own, so plain locks serve here.
std::mutex g_mutex;
std::vector<std::wstring> g_temps;

[[noreturn]] void RemoveTempsAndExit()
{
    {
        const std::lock_guard lock(g_mutex);
        for (const std::wstring& t : g_temps) ::DeleteFileW(t.c_str());
        g_temps.clear();
    }
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (hold::ActNow(static_cast<int>(event) + 1)) RemoveTempsAndExit();
    // The last hold to end acts on it; this thread waits to be ended with the process.
    for (;;) ::Sleep(INFINITE);
}

void InstallHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); });
}

} // namespace

void RegisterTemp(const std::string& path)
{
    InstallHandler();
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

SignalHold::SignalHold()
{
    InstallHandler();
    hold::Enter();
}

SignalHold::~SignalHold()
{
    if (hold::Leave() != 0) RemoveTempsAndExit();
}

} // namespace platform
