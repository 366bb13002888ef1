#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

// The indices of one 8x8 block, row by row from the top-left; -1 for a pixel outside
// the picture.
using IndexBlock = std::array<int, 64>;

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

    explicit PatternIndex(bool matchBlock) : m_matchBlock(matchBlock) {}

    // Pattern n as its slot reads back from the chip image; n above every number added so far.
    void Add(int n, const IndexBlock& pattern);
    std::optional<Fit> Find(const IndexBlock& cell) const;

private:
    using KeyBlock = std::array<std::uint8_t, 64>;
    struct KeyHash {
        std::size_t operator()(const KeyBlock& k) const;
    };
    KeyBlock Keys(const IndexBlock& block) const;

    bool m_matchBlock;
    std::unordered_map<KeyBlock, Fit, KeyHash> m_fits;
};
