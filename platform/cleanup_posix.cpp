#include "cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

#include "platform/cleanup_hold.h"

namespace platform {
namespace {

// A signal handler may only touch fixed storage: one slot per live temporary file.
constexpr int kSlots = 64;
constexpr std::size_t kPathBytes = 4096;
struct Slot {
    std::atomic<bool> used{false};
    char path[kPathBytes];
};
Slot g_slots[kSlots];
std::mutex g_mutex;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTempsAndDie(int sig)
{
    for (Slot& s : g_slots)
        if (s.used.load()) ::unlink(s.path);
    std::signal(sig, SIG_DFL);
    // The thread ending a hold may have the signal blocked by its owner; it must land here.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
}

void OnSignal(int sig)
{
    if (hold::ActNow(sig)) RemoveTempsAndDie(sig);
}

void InstallHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : kSignals) {
            struct sigaction old {};
            ::sigaction(sig, nullptr, &old);
            if (old.sa_handler == SIG_IGN) continue; // nohup and friends asked us to ignore it
            struct sigaction sa {};
            sa.sa_handler = OnSignal;
            sa.sa_flags = SA_RESTART; // a pending signal must not cut a file call short
            sigemptyset(&sa.sa_mask);
            for (int other : kSignals) sigaddset(&sa.sa_mask, other);
            ::sigaction(sig, &sa, nullptr);
        }
    });
}

} // namespace

void RegisterTemp(const std::string& path)
{
    if (path.size() >= kPathBytes) return;
    InstallHandlers();
    std::lock_guard lock(g_mutex);
    for (Slot& s : g_slots) {
        if (s.used.load()) continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        s.used.store(true);
        return;
    }
}

void UnregisterTemp(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    for (Slot& s : g_slots)
        if (s.used.load() && path == s.path) {
            s.used.store(false);
            return;
        }
}

SignalHold::SignalHold()
{
    InstallHandlers(); // a signal during the hold must reach OnSignal to wait for it
    hold::Enter();
}

SignalHold::~SignalHold()
{
    if (const int sig = hold::Leave()) RemoveTempsAndDie(sig);
}

} // namespace platform
