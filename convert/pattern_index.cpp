/*
 * Turns 8x8 blocks into hashed keys and finds a fitting pattern with one table lookup. The flips
 * are worked out when a pattern is added, up to four keys each, so a cell is looked up once, as it
 * stands. Cells must be keyed with the index's own matchBlock setting, or fitting blocks can miss
 * each other.
 */
#include "convert/pattern_index.h"

#include <cstring>

#include "core/bg_map.h"

namespace {

std::size_t HashOf(const PatternIndex::KeyBlock& k)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < k.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, k.data() + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        // Multiplication carries bits only upward; this brings the high half down so a word's last
        // bytes also reach the low bits.
        h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
}

} // namespace

PatternIndex::Key PatternIndex::MakeKey(const IndexBlock& block, bool matchBlock)
{
    Key key;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int v = block[i] < 0 ? 15 : block[i];
        key.keys[i] = static_cast<std::uint8_t>(matchBlock ? v : LowerBitsOf(v));
    }
    key.hash = HashOf(key.keys);
    return key;
}

PatternIndex::Key PatternIndex::MakeKey(const ByteBlock& block, bool matchBlock)
{
    Key key;
    key.keys = block;
    if (!matchBlock)
        for (std::uint8_t& k : key.keys) k &= 15;
    // Hashed after the masking: equal keys must carry equal hashes.
    key.hash = HashOf(key.keys);
    return key;
}

void PatternIndex::Add(int n, const IndexBlock& pattern)
{
    const KeyBlock keys = MakeKey(pattern, m_matchBlock).keys;
    for (int flip : {0, 2, 1, 3}) {
        // The cell that fits the pattern with this flip: cell (x, y) shows pattern (X, Y).
        Key seen;
        for (int y = 0; y < 8; ++y) {
            const int Y = FlippedY(flip, y);
            for (int x = 0; x < 8; ++x) {
                const int X = FlippedX(flip, x);
                seen.keys[static_cast<std::size_t>(8 * y + x)] = keys[static_cast<std::size_t>(8 * Y + X)];
            }
        }
        seen.hash = HashOf(seen.keys);
        // An existing entry stays: a one-colour pattern gives the same key four times and keeps
        // flip 0.
        m_fits.try_emplace(seen, Fit{n, flip});
    }
}

std::optional<PatternIndex::Fit> PatternIndex::Find(const Key& cell) const
{
    const auto it = m_fits.find(cell);
    if (it == m_fits.end()) return std::nullopt;
    return it->second;
}
