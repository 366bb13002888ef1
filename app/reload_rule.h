#pragma once

// When a loaded file changes on disk, every window loads again by one rule: wait for the
// writes to settle, load quietly, and try a file caught half-written again until about a
// second has passed; only that last try may show its message.
namespace reload {

inline constexpr int kSettleMs = 100; // a save comes as several writes
inline constexpr int kGiveUpMs = 1000;

enum class Next { Done, Retry, GiveUp };

inline bool IsLastTry(long long msSinceChange) { return msSinceChange >= kGiveUpMs; }
inline Next AfterTry(bool read, bool lastTry) { return read ? Next::Done : lastTry ? Next::GiveUp : Next::Retry; }

} // namespace reload
