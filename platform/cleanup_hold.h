#pragma once
// The pending-signal bookkeeping that SignalHold means on every OS.
#include <atomic>

namespace platform::hold {

inline std::atomic<int> g_holds{0};
inline std::atomic<int> g_pending{0}; // the signal waiting for the holds to end; 0 for none

// In a handler: true when the signal must now be acted on, false when a hold will do it.
// Exactly one of the handler and the last hold's end gets the pending signal.
inline bool ActNow(int sig)
{
    g_pending.store(sig);
    if (g_holds.load() > 0) return false;
    return g_pending.exchange(0) != 0;
}

inline void Enter() { g_holds.fetch_add(1); }

// The signal to act on once the last hold ended, 0 for none.
inline int Leave() { return g_holds.fetch_sub(1) == 1 ? g_pending.exchange(0) : 0; }

} // namespace platform::hold
