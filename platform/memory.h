#pragma once
#include <cstddef>
#include <cstdint>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

// Asks the system to back a large, not yet touched block with large pages, so filling it
// takes a few hundred page faults instead of tens of thousands; only a hint, and nothing
// where the system has no such request.
inline void PreferLargePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size)
{
#ifdef __linux__
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace platform
