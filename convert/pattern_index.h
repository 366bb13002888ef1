#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

// The indices of one 8x8 block, row by row from the top-left; -1 for a pixel outside
// the picture.
using IndexBlock = std::array<int, 64>;
// The same for a block wholly inside an indexed picture of at most 8 bits: one byte a pixel.
using ByteBlock = std::array<std::uint8_t, 64>;

// Finds, for a cell, the pattern the plain scan would find, in constant time.
//
// Two indices compare equal exactly when their keys are equal: the lower four bits, or the
// full index when palette blocks must match too. A missing pixel (-1) reads as block 0 with
// lower bits 15, so it is keyed like index 15. Equality of blocks under a flip is then
// equality of key blocks, which a hash table answers. Each entry keeps the first (n, flip)
// that produced its key block; patterns are added in increasing number and each pattern's
// flips in the scan's order 0, 2, 1, 3, so the first is the lowest-numbered fitting pattern
// with its first fitting flip: what the scan returns.
class PatternIndex {
public:
    struct Fit {
        int n;
        int flip;
    };
    using KeyBlock = std::array<std::uint8_t, 64>;
    // A cell's key block with its hash, which depend on the cell alone and so can be worked
    // out ahead, on any thread.
    struct Key {
        KeyBlock keys;
        std::size_t hash;
        bool operator==(const Key& other) const { return keys == other.keys; }
    };

    explicit PatternIndex(bool matchBlock) : m_matchBlock(matchBlock) {}

    static Key MakeKey(const IndexBlock& block, bool matchBlock);
    static Key MakeKey(const ByteBlock& block, bool matchBlock);
    // Pattern n as its slot reads back from the chip image; n above every number added so far.
    void Add(int n, const IndexBlock& pattern);
    std::optional<Fit> Find(const Key& cell) const;
    std::optional<Fit> Find(const IndexBlock& cell) const { return Find(MakeKey(cell, m_matchBlock)); }

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return k.hash; }
    };

    bool m_matchBlock;
    std::unordered_map<Key, Fit, KeyHash> m_fits;
};
