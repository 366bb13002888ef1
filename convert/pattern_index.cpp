#include "convert/pattern_index.h"

#include <cstring>

#include "core/bg_map.h"

std::size_t PatternIndex::KeyHash::operator()(const KeyBlock& k) const
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < k.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, k.data() + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
}

PatternIndex::KeyBlock PatternIndex::Keys(const IndexBlock& block) const
{
    KeyBlock keys;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int v = block[i] < 0 ? 15 : block[i];
        keys[i] = static_cast<std::uint8_t>(m_matchBlock ? v : LowerBitsOf(v));
    }
    return keys;
}

void PatternIndex::Add(int n, const IndexBlock& pattern)
{
    const KeyBlock keys = Keys(pattern);
    for (int flip : {0, 2, 1, 3}) {
        // The cell that fits the pattern with this flip: cell (x, y) shows pattern (X, Y).
        KeyBlock seen;
        for (int y = 0; y < 8; ++y) {
            const int Y = FlippedY(flip, y);
            for (int x = 0; x < 8; ++x) {
                const int X = FlippedX(flip, x);
                seen[static_cast<std::size_t>(8 * y + x)] = keys[static_cast<std::size_t>(8 * Y + X)];
            }
        }
        m_fits.try_emplace(seen, Fit{n, flip});
    }
}

std::optional<PatternIndex::Fit> PatternIndex::Find(const IndexBlock& cell) const
{
    const auto it = m_fits.find(Keys(cell));
    if (it == m_fits.end()) return std::nullopt;
    return it->second;
}
