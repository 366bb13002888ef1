#pragma once
#include <array>
#include <unordered_map>

#include "core/bg_map.h"

// A footing key: palette block in bits 8-11, the BG code in bits 0-7.
inline int FootingKey(unsigned palBlock, unsigned code)
{
    return static_cast<int>(((palBlock & 0xFu) << 8) | (code & 0xFFu));
}
inline int FootingKey(BgMapEntry e)
{
    return FootingKey(static_cast<unsigned>(e.palBlock()), static_cast<unsigned>(e.code()));
}

// The footing map as a flat table over every possible key, for the per-cell loops of the
// writers: one array read instead of a hash look-up per cell.
class FootingTable {
public:
    explicit FootingTable(const std::unordered_map<int, int>& footingMap)
    {
        m_codes.fill(kNone);
        for (const auto& [key, code] : footingMap)
            if (key >= 0 && key < kKeys) m_codes[static_cast<std::size_t>(key)] = code;
    }
    // The cell's footing code, or -1 when its key has none.
    int Find(BgMapEntry e) const { return m_codes[static_cast<std::size_t>(FootingKey(e))]; }

private:
    static constexpr int kKeys = 1 << 12;
    static constexpr int kNone = -1;
    std::array<int, kKeys> m_codes;
};
